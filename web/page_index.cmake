# Writes the page's index.html from web/index.html: the line
# "<!-- modules -->" becomes one <link rel="modulepreload"> for each of the
# page's ES modules, so that a browser asks for every module at once instead
# of finding them import by import.
#   cmake -DIN=index.html -DOUT=page/index.html -DMODULES="a.js|b.js" -P page_index.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" MODULES "${MODULES}")
set(links "")
foreach(name IN LISTS MODULES)
  string(APPEND links "  <link rel=\"modulepreload\" href=\"${name}\">\n")
endforeach()
file(READ ${IN} text)
string(FIND "${text}" "  <!-- modules -->\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "page_index.cmake: ${IN} has no line \"<!-- modules -->\"")
endif()
string(REPLACE "  <!-- modules -->\n" "${links}" text "${text}")
file(WRITE ${OUT}.part "${text}")
file(RENAME ${OUT}.part ${OUT})
