# Run by CPack after each generator (CPACK_POST_BUILD_SCRIPTS): CPack writes a
# .tar.gz's and a .zip's entries in the order the file system lists them,
# which differs from one file system to another; packaging/sorted_archive.py
# rewrites them sorted by name, dated SOURCE_DATE_EPOCH and owned by root.
# The .deb is sorted by CPack itself; the script only gives the members of
# its outer ar archive mode 0644, which CPack takes from the umask.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.(tar\\.gz|zip|deb)$")
    if(NOT CPACK_VIRAXIAL_PYTHON3)
      message(FATAL_ERROR "viraxial: python3 is needed to sort ${package}")
    endif()
    execute_process(COMMAND ${CPACK_VIRAXIAL_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/sorted_archive.py
                            ${package} $ENV{SOURCE_DATE_EPOCH}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
