-- pandoc filter for the guide's page: a table of four or more columns, each
-- with a header (the table of failure reports), gets the class "cards" and
-- each of its body cells the header of its column (data-label), so that on a
-- narrow screen each row reads as a card, every value under its column's
-- name (guide.css).
function Table(t)
  local n = #t.colspecs
  if n < 4 or #t.head.rows == 0 then
    return nil
  end
  local labels = {}
  for i, cell in ipairs(t.head.rows[1].cells) do
    labels[i] = pandoc.utils.stringify(cell.contents)
    if labels[i] == "" then
      return nil
    end
  end
  for _, body in ipairs(t.bodies) do
    for _, row in ipairs(body.body) do
      for i, cell in ipairs(row.cells) do
        if labels[i] then
          cell.attr.attributes["data-label"] = labels[i]
        end
      end
    end
  end
  t.attr.classes:insert("cards")
  return t
end

-- The page's title is the text of its first level-1 heading, read here from
-- the UTF-8 document itself: passed as a command-line argument it would be
-- decoded by the builder's locale (without one, "Guía" became "Gu��a").
-- Under that heading, the version of the program the guide comes with
-- (metadata viraxial-version, when render.sh is given one).
function Pandoc(doc)
  local first
  for i, block in ipairs(doc.blocks) do
    if block.t == "Header" and block.level == 1 then
      first = i
      break
    end
  end
  if not first then
    return nil
  end
  if not doc.meta.pagetitle then
    doc.meta.pagetitle = pandoc.utils.stringify(doc.blocks[first].content)
  end
  local version = doc.meta["viraxial-version"]
  if version then
    local line = pandoc.Para({ pandoc.Str("Versión " .. pandoc.utils.stringify(version)) })
    doc.blocks:insert(first + 1, pandoc.Div({ line }, pandoc.Attr("", { "version" })))
  end
  return doc
end
