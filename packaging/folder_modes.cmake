# Run by CPack after the install into its staging folder and before each
# package is made (CPACK_PRE_BUILD_SCRIPTS): every folder there becomes
# rwxr-xr-x. CMake makes the folders of an install with the builder's umask
# applied, so under umask 077 the .deb's folders were 0700 (lintian's
# non-standard-dir-perm), the guide installed from it unreadable to students,
# and the packages other bytes than a build under umask 022. The files' modes
# come from install() (0644, the program 0755), which no umask changes.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                  WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
