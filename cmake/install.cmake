# Installs the tools, their man pages, the libraries with their public
# headers and a CMake package, so that after find_package(raa) a project
# links raa::base, raa::data, raa::io, raa::partitions, raa::tables,
# raa::alignments, raa::condense, raa::search, raa::reduce, raa::seeds or
# raa::kmers, and includes the headers as in the tree:
# #include <raa/partitions/partition.hpp>. The command-line layer and the
# tools' own code are not part of it. The Python module installs itself
# (python/CMakeLists.txt).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(raa_include_dir ${CMAKE_INSTALL_INCLUDEDIR})
set(raa_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/raa)

get_property(raa_libraries GLOBAL PROPERTY RAA_LIBRARIES)
install(TARGETS ${raa_libraries} EXPORT raa-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${raa_include_dir}
  INCLUDES DESTINATION ${raa_include_dir})

get_property(raa_tools GLOBAL PROPERTY RAA_TOOLS)
install(TARGETS ${raa_tools} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
list(TRANSFORM raa_tools REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/man/\\1.1"
     OUTPUT_VARIABLE raa_man_pages)
install(FILES ${raa_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(EXPORT raa-targets NAMESPACE raa:: DESTINATION ${raa_package_dir})
configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/raa-config.cmake.in
  ${PROJECT_BINARY_DIR}/raa-config.cmake
  INSTALL_DESTINATION ${raa_package_dir})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/raa-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/raa-config.cmake
              ${PROJECT_BINARY_DIR}/raa-config-version.cmake
  DESTINATION ${raa_package_dir})
