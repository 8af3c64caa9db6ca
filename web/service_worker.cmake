# Writes the page's service worker (sw.js) from sw.js.in: FILES, the names of
# the page's files, and VERSION, the SHA-256 of their names and contents, so
# that a new version of any file is a new worker. Files an earlier build left
# in the folder or its subfolders (clase/) that are no longer the page's (a
# module renamed or removed) are taken out, so that the folder is the page.
#   cmake -DPAGE=DIR -DTEMPLATE=sw.js.in -DNAMES="a|b" -P service_worker.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" NAMES "${NAMES}")
file(GLOB_RECURSE present RELATIVE ${PAGE} ${PAGE}/*)
foreach(name IN LISTS present)
  if(NOT name IN_LIST NAMES AND NOT name STREQUAL "sw.js")
    file(REMOVE ${PAGE}/${name})
  endif()
endforeach()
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
