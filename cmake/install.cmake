# Installs both tools, their man pages, the libraries with their headers and
# a CMake package, so that after find_package(raa-condense) a project links
# raa::data, raa::partitions, raa::tables, raa::condense, raa::app,
# raa::inspect and raa::search (the list raa_libraries). The Python module
# installs itself (python/CMakeLists.txt).
# Headers keep their module folder: #include "partitions/partition.hpp".
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(raa_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/raa)
set(raa_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/raa-condense)

# Every library reaches the headers through raa_data.
target_include_directories(raa_data
  PUBLIC $<INSTALL_INTERFACE:${raa_include_dir}>)
foreach(library IN LISTS raa_libraries)
  string(REPLACE "raa_" "" module ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${module})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${module}/*.hpp)
  install(FILES ${headers} DESTINATION ${raa_include_dir}/${module})
endforeach()

install(TARGETS ${raa_libraries} EXPORT raa-condense-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS raa-condense raa-inspect raa-search raa-reduce
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/raa-condense.1
              ${PROJECT_SOURCE_DIR}/man/raa-inspect.1
              ${PROJECT_SOURCE_DIR}/man/raa-search.1
              ${PROJECT_SOURCE_DIR}/man/raa-reduce.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(EXPORT raa-condense-targets NAMESPACE raa::
  DESTINATION ${raa_package_dir})
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/raa-condense-config.cmake.in
  ${PROJECT_BINARY_DIR}/raa-condense-config.cmake
  INSTALL_DESTINATION ${raa_package_dir})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/raa-condense-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/raa-condense-config.cmake
              ${PROJECT_BINARY_DIR}/raa-condense-config-version.cmake
  DESTINATION ${raa_package_dir})
