# viraxial_windows_text(SOURCE DESTINATION): writes a copy of the UTF-8 text
# file SOURCE (line feeds only) as a Windows text file: a UTF-8 byte-order
# mark, so that every version of Notepad shows the accented letters, and
# carriage return plus line feed at every line end. Done at configure time;
# the copy is made again whenever SOURCE changes.
#
# At build time, as a script:
#   cmake -DSOURCE=IN -DDESTINATION=OUT -P packaging/windows_text.cmake
function(viraxial_windows_text source destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
  file(READ "${source}" content)
  string(FIND "${content}" "\r" carriage_return)
  if(NOT carriage_return EQUAL -1)
    message(FATAL_ERROR "${source} must end its lines with a line feed alone")
  endif()
  string(REPLACE "\n" "\r\n" content "${content}")
  string(ASCII 239 187 191 bom)
  file(WRITE "${destination}" "${bom}${content}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED SOURCE OR NOT DEFINED DESTINATION)
    message(FATAL_ERROR "usage: cmake -DSOURCE=IN -DDESTINATION=OUT -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  viraxial_windows_text("${SOURCE}" "${DESTINATION}")
endif()
