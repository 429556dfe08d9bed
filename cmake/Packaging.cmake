# Installs the library for its users (header, library, CMake package
# nivrafill::nivrafill, pkg-config file nivrafill.pc) and, natively, packs
# everything installed into a Debian package with CPack.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(NIVRAFILL_VERSION 1.0.0)
set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/nivrafill)

if(NOT WIN32)
  set_target_properties(nivrafill PROPERTIES VERSION ${NIVRAFILL_VERSION} SOVERSION 1)
else()
  # The DLL's version resource: file version, product name, description.
  string(REPLACE "." ";" version_parts ${NIVRAFILL_VERSION})
  list(GET version_parts 0 NIVRAFILL_VERSION_MAJOR)
  list(GET version_parts 1 NIVRAFILL_VERSION_MINOR)
  list(GET version_parts 2 NIVRAFILL_VERSION_PATCH)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/NIVRAFILL.rc.in ${PROJECT_BINARY_DIR}/NIVRAFILL.rc @ONLY)
  target_sources(nivrafill PRIVATE ${PROJECT_BINARY_DIR}/NIVRAFILL.rc)
endif()
install(TARGETS nivrafill EXPORT nivrafillTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/fill/include/nivrafill.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The MIT licence travels with every install; Debian wants it as "copyright".
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/nivrafill)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir})
install(EXPORT nivrafillTargets NAMESPACE nivrafill:: DESTINATION ${config_dir})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/nivrafillConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/nivrafillConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/nivrafillConfigVersion.cmake
  VERSION ${NIVRAFILL_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/nivrafillConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/nivrafillConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${config_dir})

# pkg-config finds the prefix from the file's own place, so a staged or
# relocated install works as well as one under /usr.
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH NIVRAFILL_PC_TO_PREFIX /prefix/${pc_dir} /prefix)
string(REGEX REPLACE "/$" "" NIVRAFILL_PC_TO_PREFIX ${NIVRAFILL_PC_TO_PREFIX})
get_target_property(NIVRAFILL_PC_LIBRARY nivrafill OUTPUT_NAME)
if(NOT NIVRAFILL_PC_LIBRARY)
  set(NIVRAFILL_PC_LIBRARY nivrafill)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/nivrafill.pc.in ${CMAKE_CURRENT_BINARY_DIR}/nivrafill.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/nivrafill.pc DESTINATION ${pc_dir})

if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${doc_dir})
  set(CPACK_GENERATOR DEB)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_PACKAGE_NAME nivrafill)
  set(CPACK_PACKAGE_VERSION ${NIVRAFILL_VERSION})
  set(CPACK_PACKAGE_VENDOR NIVRA)
  set(CPACK_PACKAGE_CONTACT "NIVRA developers <nivra@example.org>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fills and outlines polygons into 24-bit bitmaps; GeoJSON to PNG renderer")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
  include(CPack)
endif()
