# How the project's targets are made, in one place: the warnings every target
# of ours compiles with, the libraries (static, exported as raa::<module>,
# their public headers installed), and the tools (executables in bin/).

# -Werror comes from CMAKE_COMPILE_WARNING_AS_ERROR, which the CI presets set.
add_library(raa_warnings INTERFACE)
target_compile_options(raa_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow)

# raa_add_library(MODULE SOURCES ... HEADERS ... [GENERATED ...] [DEPENDS ...])
# The static library raa_MODULE, alias raa::MODULE. HEADERS name its public
# headers, include/raa/MODULE/HEADER, installed as they lie under include/
# and included as <raa/MODULE/HEADER> in the tree and out of it. Its private
# headers stay beside its sources in src/MODULE/, included as
# "MODULE/HEADER" by it and by the tests and benchmarks, never installed.
# GENERATED are public headers made in the build tree, under
# generated/include/raa/MODULE/, given by their full path.
function(raa_add_library module)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;HEADERS;GENERATED;DEPENDS")
  set(target raa_${module})
  list(TRANSFORM arg_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/include/raa/${module}/)
  add_library(${target} STATIC ${arg_SOURCES})
  add_library(raa::${module} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${module})
  target_sources(${target} PUBLIC FILE_SET HEADERS
    BASE_DIRS ${PROJECT_SOURCE_DIR}/include
              ${PROJECT_BINARY_DIR}/generated/include
    FILES ${arg_HEADERS} ${arg_GENERATED})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${arg_DEPENDS}
                                  PRIVATE $<BUILD_INTERFACE:raa_warnings>)
  # Nothing interposes the libraries' functions, and saying so keeps calls
  # inside a library inlined as in a program, although the code is built
  # position-independent for the Python module (doc/performance.md has what
  # it saves raa-condense).
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  set_property(GLOBAL APPEND PROPERTY RAA_LIBRARIES ${target})
endfunction()

# The libraries' private headers (src/MODULE/*.hpp), for the tests, the
# benchmarks and the fuzz targets that reach into them.
add_library(raa_private_headers INTERFACE)
target_include_directories(raa_private_headers INTERFACE
  ${PROJECT_SOURCE_DIR}/src)

# raa_add_tool(NAME SOURCES ... LIBRARIES ...)
# A tool a user runs: an executable in bin/ with its man page man/NAME.1.
function(raa_add_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} raa_warnings)
  set_property(GLOBAL APPEND PROPERTY RAA_TOOLS ${name})
endfunction()

# raa_link_statically(TOOL): with RAA_STATIC_LINK (the release presets set
# it), TOOL is linked statically; where the C library cannot be, the C++
# runtime at least is.
option(RAA_STATIC_LINK "Link the tools that ask for it statically" OFF)
function(raa_link_statically tool)
  if(NOT RAA_STATIC_LINK)
    return()
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX -static RAA_CAN_LINK_STATIC)
  if(RAA_CAN_LINK_STATIC)
    target_link_options(${tool} PRIVATE -static)
  else()
    target_link_options(${tool} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# The tools as the environment of a test: RAA_CONDENSE=path/raa-condense and
# so on for every tool, so that command-line cases can run one into another.
function(raa_tools_environment out)
  get_property(tools GLOBAL PROPERTY RAA_TOOLS)
  set(environment)
  foreach(tool IN LISTS tools)
    string(TOUPPER ${tool} variable)
    string(REPLACE "-" "_" variable ${variable})
    list(APPEND environment "${variable}=$<TARGET_FILE:${tool}>")
  endforeach()
  set(${out} ${environment} PARENT_SCOPE)
endfunction()
