# viraxial_windows_text(SOURCE DESTINATION): writes a copy of the UTF-8 text
# file SOURCE (line feeds only) as a Windows text file: a UTF-8 byte-order
# mark, so that every version of Notepad shows the accented letters, and
# carriage return plus line feed at every line end. Done at configure time;
# the copy is made again whenever SOURCE changes.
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
