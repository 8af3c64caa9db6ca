# Read by CPack for each generator: the files of the .deb alone (its Debian
# changelog and lintian override, component "debian") go into the .deb only,
# still one package holding both components.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL Unspecified debian)
endif()
