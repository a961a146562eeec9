# How the project's targets are made, in one place: the warnings every target
# of ours compiles with, the libraries (static, exported as raa::<module>,
# their public headers installed), and the tools (executables in bin/).

# -Werror comes from CMAKE_COMPILE_WARNING_AS_ERROR, which the CI presets set.
add_library(raa_warnings INTERFACE)
target_compile_options(raa_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow)

# raa_add_library(MODULE SOURCES ... HEADERS ... [DEPENDS ...])
# The static library raa_MODULE, alias raa::MODULE. HEADERS are its public
# headers, installed under include/raa/MODULE/ and included by module as in
# the tree: #include "MODULE/header.hpp".
function(raa_add_library module)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;HEADERS;DEPENDS")
  set(target raa_${module})
  add_library(${target} STATIC ${arg_SOURCES})
  add_library(raa::${module} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${module})
  target_sources(${target} PUBLIC FILE_SET HEADERS
    BASE_DIRS ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated
    FILES ${arg_HEADERS})
  target_link_libraries(${target} PUBLIC ${arg_DEPENDS}
                                  PRIVATE $<BUILD_INTERFACE:raa_warnings>)
  # Nothing interposes the libraries' functions, and saying so keeps calls
  # inside a library inlined as in a program, although the code is built
  # position-independent for the Python module: without it raa-condense runs
  # some 3% more instructions.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  set_property(GLOBAL APPEND PROPERTY RAA_LIBRARIES ${target})
endfunction()

# raa_add_tool(NAME SOURCES ... LIBRARIES ...)
# A tool a user runs: an executable in bin/ with its man page man/NAME.1.
function(raa_add_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} raa_warnings)
  set_property(GLOBAL APPEND PROPERTY RAA_TOOLS ${name})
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
