# The layers, enforced by the build. A library shows its users nothing but its
# own public headers, reached as "<library>/<header>" through a folder of the
# build tree that holds one forwarding header for each. A target sees only the
# public headers of the libraries it links (and of those they pass on), so an
# include that climbs a floor, or reaches into a room beside it, finds no file
# and fails to build. A library's private headers are included by bare name
# ("run_state.h"), which only the files of its own folder can do; an include
# that climbs out of a folder ("../") is refused at configure time.
#
#   add_library(runtime STATIC ${RUNTIME_SOURCES})
#   viraxial_public_headers(runtime failure.h run.h units.h)
#   target_link_libraries(runtime PUBLIC text platform)
function(viraxial_public_headers library)
  set(root ${CMAKE_BINARY_DIR}/include/${library})
  set(wanted)
  foreach(header ${ARGN})
    set(real ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${real})
      message(FATAL_ERROR "${library}: no public header ${header} in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    # Written only when it changes, so a configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${root}/${library}/${header}
         CONTENT "// The public header ${library}/${header}, forwarded by the build.\n#include \"${real}\"\n")
    list(APPEND wanted ${root}/${library}/${header})
  endforeach()
  # A header no longer public is no longer reachable.
  file(GLOB staged ${root}/${library}/*)
  foreach(file ${staged})
    if(NOT file IN_LIST wanted)
      file(REMOVE ${file})
    endif()
  endforeach()
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${library} INTERFACE ${root})
  else()
    target_include_directories(${library} PUBLIC ${root})
  endif()
  file(GLOB sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
    if(climbing)
      message(FATAL_ERROR "${source}: ${climbing}: another library is reached through its public "
                          "headers only (\"<library>/<header>\")")
    endif()
  endforeach()
endfunction()
