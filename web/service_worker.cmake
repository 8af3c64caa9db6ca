# Writes the page's service worker (sw.js) from sw.js.in: FILES, the names of
# the page's files, and VERSION, the SHA-256 of their names and contents, so
# that a new version of any file is a new worker.
#   cmake -DPAGE=DIR -DTEMPLATE=sw.js.in -DNAMES="a|b" -P service_worker.cmake
string(REPLACE "|" ";" NAMES "${NAMES}")
set(digest_input "")
set(listed "")
foreach(name IN LISTS NAMES)
  file(SHA256 ${PAGE}/${name} hash)
  string(APPEND digest_input "${name} ${hash}\n")
  if(listed)
    string(APPEND listed ", ")
  endif()
  string(APPEND listed "'${name}'")
endforeach()
string(SHA256 VERSION "${digest_input}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
set(FILES ${listed})
configure_file(${TEMPLATE} ${PAGE}/sw.js.part @ONLY)
file(RENAME ${PAGE}/sw.js.part ${PAGE}/sw.js)
