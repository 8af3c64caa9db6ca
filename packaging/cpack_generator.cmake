# Read by CPack for each generator.
#
# The packages' time: SOURCE_DATE_EPOCH when the caller sets it, otherwise
# the time of the source's last commit, so that the same commit gives the
# same packages, built anywhere at any time. CPack dates every file of an
# archive with it; packaging/sorted_archives.cmake rewrites the .tar.gz and
# the .zip sorted, with it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(commit_time "")
  if(CPACK_VIRAXIAL_GIT)
    # The source's own checkout, not one that merely holds its folder.
    execute_process(COMMAND ${CPACK_VIRAXIAL_GIT} -C ${CPACK_VIRAXIAL_SOURCE_DIR} rev-parse --show-prefix
                    OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE git_status)
    if(git_status EQUAL 0 AND prefix STREQUAL "")
      execute_process(COMMAND ${CPACK_VIRAXIAL_GIT} -C ${CPACK_VIRAXIAL_SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  else()
    string(TIMESTAMP now "%s" UTC)
    set(ENV{SOURCE_DATE_EPOCH} ${now})
    message(WARNING "viraxial: ${CPACK_VIRAXIAL_SOURCE_DIR} is not a git checkout and SOURCE_DATE_EPOCH "
            "is not set: the packages are dated now, and another build will not give the same bytes")
  endif()
endif()

# The files of the .deb alone (its Debian changelog and lintian override,
# component "debian") go into the .deb only, still one package holding both
# components.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL Unspecified debian)
endif()
