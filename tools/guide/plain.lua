-- pandoc filter for the guide's plain text version, read in a text editor
-- such as Notepad: headings underlined (= and -), tables given relative
-- column widths so that their cells wrap within the page's width instead of
-- running on in one long line a row.

local function text_length(s)
  return utf8.len(s) or #s
end

function Header(h)
  if h.level > 2 then
    return h
  end
  local title = pandoc.utils.stringify(h.content)
  local rule = string.rep(h.level == 1 and "=" or "-", text_length(title))
  return pandoc.Plain({pandoc.Str(title), pandoc.LineBreak(), pandoc.Str(rule)})
end

function Table(t)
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
