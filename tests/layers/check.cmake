# Compiles a one-line source that includes a header, with the include folders
# a library's own sources get, and checks that it builds exactly when the
# header is one the library may use: its own public headers and those of the
# libraries it links. Every other include (a floor up, a room beside, another
# room's private header) must fail to build.
#   cmake -DCXX=c++ -DINCLUDES=layers_includes.cmake -P check.cmake
include(${INCLUDES})

# library | header | builds
set(cases
  "text|text/record.h|yes"
  "text|compat/charconv.h|yes"
  "text|runtime/units.h|no"
  "text|platform/platform.h|no"
  "platform|platform/platform.h|yes"
  "platform|text/record.h|no"
  "platform|runtime/units.h|no"
  "platform|memory_host/memory_host.h|no"
  "memory_host|platform/platform.h|yes"
  "memory_host|runtime/units.h|no"
  "runtime|text/linesource.h|yes"
  "runtime|platform/platform.h|yes"
  "runtime|dialogue/input.h|no"
  "runtime|report/output.h|no"
  "runtime|driver/viraxial.h|no"
  "runtime|platform/posix_files.h|no"
  "rotation|rotation/model.h|yes"
  "rotation|text/format.h|no"
  "rotation|runtime/units.h|no"
  "principal|rotation/rotation.h|yes"
  "principal|runtime/units.h|no"
  "principal|explorer/case.h|no"
  "rotation|explorer/case.h|no"
  "rotation|case_files/case_files.h|no"
  "explorer|principal/principal.h|yes"
  "explorer|rotation/case.h|yes"
  "explorer|text/freeform.h|yes"
  "explorer|case_files/case_files.h|yes"
  "explorer|runtime/units.h|no"
  "explorer|platform/platform.h|no"
  "explorer|dialogue/input.h|no"
  "explorer|dialogue/files.h|no"
  "explorer|report/output.h|no"
  "explorer|driver/viraxial.h|no"
  "dialogue|runtime/units.h|yes"
  "dialogue|rotation/rotation.h|yes"
  "dialogue|runtime/run_state.h|no"
  "dialogue|report/output.h|no"
  "dialogue|driver/viraxial.h|no"
  "dialogue|case_files/case_files.h|yes"
  "dialogue|explorer/case.h|no"
  "report|runtime/statements.h|yes"
  "report|dialogue/input.h|no"
  "report|dialogue/files.h|no"
  "report|case_files/case_files.h|no"
  "report|explorer/case.h|no"
  "driver|dialogue/input.h|yes"
  "driver|runtime/run.h|yes"
  "driver|runtime/run_state.h|no"
  "driver|dialogue/yesno.h|no"
  "driver|memory_host/memory_host.h|no"
  "driver|explorer/slips.h|no"
)

set(wrong 0)
string(RANDOM LENGTH 12 tag)
set(source ${CMAKE_CURRENT_BINARY_DIR}/layers_case_${tag}.cpp)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 library)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  set(flags -std=c++20 -fsyntax-only -x c++ -)
  foreach(dir ${INCLUDES_${library}})
    list(APPEND flags -I${dir})
  endforeach()
  file(WRITE ${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} ${flags}
                  INPUT_FILE ${source}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(result EQUAL 0)
    set(built yes)
  else()
    set(built no)
  endif()
  if(NOT built STREQUAL expected)
    math(EXPR wrong "${wrong} + 1")
    message("WRONG: in ${library}, #include \"${header}\" builds: ${built}, expected ${expected}\n${errors}")
  else()
    message("ok: in ${library}, #include \"${header}\" builds: ${built}")
  endif()
endforeach()
file(REMOVE ${source})
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} include(s) against the layers")
endif()
