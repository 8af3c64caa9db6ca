-- pandoc filter for the guide's plain text version, read in a text editor
-- such as Notepad: headings underlined (= and -), tables given relative
-- column widths so that their cells wrap within the page's width instead of
-- running on in one long line a row. Under the title, the version of the
-- program the guide comes with (metadata viraxial-version, when text.sh is
-- given one).

local function text_length(s)
  return utf8.len(s) or #s
end

local version
local titled = false

local function Meta(m)
  if m["viraxial-version"] then
    version = pandoc.utils.stringify(m["viraxial-version"])
  end
end

local function Header(h)
  if h.level > 2 then
    return h
  end
  local title = pandoc.utils.stringify(h.content)
  local rule = string.rep(h.level == 1 and "=" or "-", text_length(title))
  local heading = pandoc.Plain({pandoc.Str(title), pandoc.LineBreak(), pandoc.Str(rule)})
  if h.level == 1 and version and not titled then
    titled = true
    return {heading, pandoc.Para({pandoc.Str("Versión " .. version)})}
  end
  return heading
end

local function Table(t)
  local n = #t.colspecs
  local longest = {}
  for i = 1, n do
    longest[i] = 1
  end
  local function measure(rows)
    for _, row in ipairs(rows) do
      for i, cell in ipairs(row.cells) do
        if i <= n then
          longest[i] = math.max(longest[i], text_length(pandoc.utils.stringify(cell.contents)))
        end
      end
    end
  end
  measure(t.head.rows)
  for _, body in ipairs(t.bodies) do
    measure(body.body)
  end
  local total = 0
  for i = 1, n do
    longest[i] = math.min(longest[i], 60)
    total = total + longest[i]
  end
  for i = 1, n do
    -- Less than the whole width: pandoc adds the gaps between columns.
    t.colspecs[i][2] = 0.88 * longest[i] / total
  end
  return t
end

-- The metadata first, then the document.
return {{Meta = Meta}, {Header = Header, Table = Table}}
