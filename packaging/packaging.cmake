# Install rules and packages (CPack).
#
#   Linux:   bin/viraxial, share/doc/viraxial/ (the guide, its figure, the
#            licence) and the manual page; packages: a .deb (installed under
#            /usr, with Debian's changelog and lintian override) and a .tar.gz.
#   Windows: viraxial.exe beside the guide, its figure and the licence, as the
#            student finds them in the .zip; the texts with Windows line ends.
#
#   cmake --workflow --preset release    (and --preset windows) builds them;
#   packaging/ci.sh checks them.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake)

set(VIRAXIAL_MAINTAINER "viraxial maintainers <maintainers@viraxial.invalid>"
    CACHE STRING "Maintainer named in the packages: a name and an e-mail address in angle brackets")

set(docs ${PROJECT_SOURCE_DIR}/docs)
if(WIN32)
  set(texts ${CMAKE_CURRENT_BINARY_DIR}/packaging)
  viraxial_windows_text(${docs}/guia.md ${texts}/guia.txt)
  viraxial_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${texts}/LICENSE.txt)
  install(TARGETS viraxial RUNTIME DESTINATION .)
  install(FILES ${texts}/guia.txt ${texts}/LICENSE.txt ${docs}/ejes.svg DESTINATION .)
else()
  install(TARGETS viraxial RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${docs}/guia.md ${docs}/ejes.svg DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
  install(FILES ${debian}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME viraxial
          COMPONENT debian EXCLUDE_FROM_ALL)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generator.cmake)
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
  "The guide for students, in Spanish: /usr/share/doc/viraxial/guia.md.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_OUTPUT_FILE_PREFIX packages)
set(CPACK_SOURCE_GENERATOR "")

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
