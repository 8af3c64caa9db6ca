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
