# Install rules and packages (CPack).
#
#   Linux:   bin/viraxial, share/doc/viraxial/ (the guide as a page and in
#            Markdown, its figure, the licence) and the manual page;
#            packages: a .deb (installed under /usr, with Debian's changelog
#            and lintian override) and a .tar.gz.
#   Windows: viraxial.exe (its version in its file properties) beside the
#            guide (guia.html, and guia.txt for Notepad), its figure and the
#            licence, as the student finds them in the .zip; the texts with
#            Windows line ends.
#
#   cmake --workflow --preset release    (and --preset windows) builds them;
#   packaging/ci.sh checks them, built twice: the same source gives the same
#   bytes (see "Reproducible packages" below).
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake)

# The guide as one self-contained HTML page, rendered from docs/guia.md by
# pandoc at build time (tools/guide/render.sh), the program's version under
# its title; the packages need it, the program and its tests do not.
find_program(VIRAXIAL_PANDOC pandoc)
if(VIRAXIAL_PANDOC)
  set(guide_default ON)
else()
  set(guide_default OFF)
endif()
option(VIRAXIAL_GUIDE_PAGE "Render the guide to HTML for the packages (needs pandoc)" ${guide_default})
if(VIRAXIAL_GUIDE_PAGE AND NOT VIRAXIAL_PANDOC)
  message(FATAL_ERROR "viraxial: the packages' guide is rendered by pandoc (Debian package pandoc), "
          "which is missing; install it, or configure with -DVIRAXIAL_GUIDE_PAGE=OFF for a build "
          "without the guide's page")
endif()
if(NOT VIRAXIAL_GUIDE_PAGE)
  message(STATUS "viraxial: the guide's HTML page is not built (no pandoc): the packages would lack it")
endif()

set(VIRAXIAL_MAINTAINER "viraxial maintainers <maintainers@viraxial.invalid>"
    CACHE STRING "Maintainer named in the packages: a name and an e-mail address in angle brackets")

set(docs ${PROJECT_SOURCE_DIR}/docs)
set(texts ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(guide_tools ${PROJECT_SOURCE_DIR}/tools/guide)
set(guide_pages)
if(VIRAXIAL_GUIDE_PAGE)
  add_custom_command(
    OUTPUT ${texts}/guia.html
    COMMAND ${guide_tools}/render.sh ${docs}/guia.md ${texts}/guia.html ${PROJECT_VERSION}
    DEPENDS ${docs}/guia.md ${docs}/ejes.svg ${guide_tools}/render.sh ${guide_tools}/guide.css
            ${guide_tools}/page.lua
    COMMENT "Rendering the guide to guia.html"
    VERBATIM)
  list(APPEND guide_pages ${texts}/guia.html)
  if(WIN32)
    # The plain text for Notepad: pandoc's, then Windows text.
    add_custom_command(
      OUTPUT ${texts}/guia.txt
      COMMAND ${guide_tools}/text.sh ${docs}/guia.md ${texts}/guia-lf.txt ${PROJECT_VERSION}
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${texts}/guia-lf.txt -DDESTINATION=${texts}/guia.txt
              -P ${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake
      DEPENDS ${docs}/guia.md ${guide_tools}/text.sh ${guide_tools}/plain.lua
              ${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake
      COMMENT "Writing the guide as plain text, guia.txt"
      VERBATIM)
    list(APPEND guide_pages ${texts}/guia.txt)
  endif()
  add_custom_target(guide ALL DEPENDS ${guide_pages})
endif()

if(WIN32)
  # The program's version in its file properties (packaging/version.rc.in).
  enable_language(RC)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${texts}/version.rc @ONLY)
  target_sources(viraxial PRIVATE ${texts}/version.rc)
  viraxial_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${texts}/LICENSE.txt)
  install(TARGETS viraxial RUNTIME DESTINATION .)
  install(FILES ${guide_pages} ${texts}/LICENSE.txt ${docs}/ejes.svg DESTINATION .)
else()
  # The folders an install makes are rwxr-xr-x, as install -d makes them,
  # whatever the installer's umask (CMake applies it): under umask 077 the
  # guide would be unreadable to every other user. Folders that were there
  # before keep their modes. (The packages' folders: folder_modes.cmake.)
  set(installed_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DOCDIR} ${CMAKE_INSTALL_MANDIR}/man1)
  install(CODE "
    set(viraxial_new_folders)
    foreach(folder ${installed_folders})
      set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${folder}\")
      while(NOT EXISTS \"\${path}\")
        list(APPEND viraxial_new_folders \"\${path}\")
        get_filename_component(parent \"\${path}\" DIRECTORY)
        if(parent STREQUAL path OR parent STREQUAL \"\")
          break()
        endif()
        set(path \"\${parent}\")
      endwhile()
    endforeach()")
  install(TARGETS viraxial RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${guide_pages} ${docs}/guia.md ${docs}/ejes.svg DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Debian keeps a package's licence in /usr/share/doc/PACKAGE/copyright.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  # The manual page, and for the .deb alone (packaging/cpack_generator.cmake)
  # its Debian changelog and the lintian override for the static program;
  # compressed as Debian wants them, without a time stamp.
  set(debian ${CMAKE_CURRENT_BINARY_DIR}/packaging/debian)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/viraxial.1 ${debian}/viraxial.1 @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in ${debian}/changelog.Debian @ONLY)
  find_program(VIRAXIAL_GZIP gzip REQUIRED)
  foreach(file viraxial.1 changelog.Debian)
    execute_process(COMMAND ${VIRAXIAL_GZIP} -9nc ${debian}/${file} OUTPUT_FILE ${debian}/${file}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  install(FILES ${debian}/viraxial.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(CODE "
    foreach(folder IN LISTS viraxial_new_folders)
      if(IS_DIRECTORY \"\${folder}\")
        file(CHMOD \"\${folder}\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
             GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      endif()
    endforeach()")
  install(FILES ${debian}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME viraxial
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "the viraxial developers")
set(CPACK_PACKAGE_CONTACT "${VIRAXIAL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description, one line a line of the .deb's control file.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "An interactive console program that teaches coordinate transformation in\n"
  "solid mechanics. It expresses a force vector, a stress tensor or a strain\n"
  "tensor given in the axes x-y-z in the axes reached by three successive\n"
  "rotations (about z, then x', then y''), and reports the transformed\n"
  "components, the invariants or the magnitude, the direction cosines and the\n"
  "angles between the axes, in Spanish, on the console and in answer.txt.\n"
  "The guide for students, in Spanish: /usr/share/doc/viraxial/guia.html.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_OUTPUT_FILE_PREFIX packages)
set(CPACK_SOURCE_GENERATOR "")

# Reproducible packages: the same commit gives the same bytes, built in any
# folder at any time, whatever the builder's locale and umask. The programs
# hold no build path and no time; CPack dates the files with the commit's
# time (packaging/cpack_generator.cmake) and sorts the .deb; the .tar.gz and the .zip are rewritten sorted
# (packaging/sorted_archives.cmake).
find_program(VIRAXIAL_GIT git)
find_program(VIRAXIAL_PYTHON3 python3)
set(CPACK_VIRAXIAL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_VIRAXIAL_GIT ${VIRAXIAL_GIT})
set(CPACK_VIRAXIAL_PYTHON3 ${VIRAXIAL_PYTHON3})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generator.cmake)
# The packages' folders rwxr-xr-x whatever the builder's umask
# (packaging/folder_modes.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/folder_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/sorted_archives.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR DEB TGZ)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" system)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${system})
  # The .deb: viraxial_VERSION-1_ARCH.deb, installed under /usr.
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VIRAXIAL_MAINTAINER}")
  # A static program depends on no other package; a dynamic one (where the
  # platform cannot link statically) on the libraries dpkg-shlibdeps finds.
  if(NOT VIRAXIAL_LINKED_STATICALLY)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()
include(CPack)
