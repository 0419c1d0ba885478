# quillon_library(NAME folder-target SOURCES ... DEPS ... PRIVATE_DEPS ...)
# One static library per folder; the folder itself is the include root, so
# headers are included by their plain name ("Value.h", "UIView.h").
function(quillon_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# quillon_tests(NAME test-target SOURCES ... DEPS ...)
# A GoogleTest program whose cases are registered one by one with CTest. Test programs of the app's folders
# also link the app's shared test set-up (app/TestSupport: container, reset, demo service, clock, window,
# seeded accounts).
function(quillon_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/app/"
     AND EXISTS ${PROJECT_SOURCE_DIR}/app/TestSupport/CMakeLists.txt)
    target_link_libraries(${name} PRIVATE AppTestSupport)
  endif()
  # The screen test programs and UIKit's run with the layout oracle on: a kept layout that differs from a
  # layout from nothing fails the test (LayoutOracle.h). (A second variable as its own property: a list
  # does not survive the test discovery.)
  set(oracle "")
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/app/"
     OR CMAKE_CURRENT_SOURCE_DIR STREQUAL "${PROJECT_SOURCE_DIR}/platform/UIKit")
    set(oracle ENVIRONMENT_MODIFICATION "QUILLON_LAYOUT_ORACLE=set:1")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUILLON_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${oracle})
endfunction()

# quillon_folder(NAME DEPS ... [TEST_DEPS ...])
# The usual folder: every *.cpp of the folder makes the library NAME (an interface library while the folder
# has only headers), every tests/*.cpp makes NAMETests. Static libraries of the app may depend on each other
# in a cycle (the shell and the services call each other); CMake repeats them on the link line.
function(quillon_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    quillon_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    quillon_tests(${name}Tests SOURCES ${tests} DEPS ${name} ${ARG_TEST_DEPS})
  endif()
endfunction()

# quillon_proto_library(NAME PROTOS ... [DEPS ...])
# Compiles the .proto files into the static library NAME. The generated sources land flat in one build
# folder (imports by plain file name, as the .proto files write them), which is on the library's include
# path; include the generated "X.pb.h" from .cpp files only, so that the protobuf headers stay out of
# the widely included ones.
function(quillon_proto_library name)
  cmake_parse_arguments(ARG "" "" "PROTOS;DEPS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}-generated)
  file(MAKE_DIRECTORY ${out})
  add_library(${name} STATIC ${ARG_PROTOS})
  protobuf_generate(TARGET ${name} LANGUAGE cpp APPEND_PATH PROTOC_OUT_DIR ${out})
  target_include_directories(${name} SYSTEM PUBLIC ${out})
  if(QUILLON_PROTOBUF_STATIC)
    # The static library names neither zlib nor the thread library of its own.
    target_include_directories(${name} SYSTEM PUBLIC ${Protobuf_INCLUDE_DIRS})
    target_link_libraries(${name} PUBLIC ${QUILLON_PROTOBUF_STATIC} ZLIB::ZLIB Threads::Threads ${ARG_DEPS})
  else()
    target_link_libraries(${name} PUBLIC protobuf::libprotobuf ${ARG_DEPS})
  endif()
  # Generated code is not ours to warn about.
  target_compile_options(${name} PRIVATE -w)
endfunction()

# quillon_first_line_links(SOURCE OUT_LIBS OUT_OK)
# The libraries a one-file program (a benchmark, a fuzz program) names in its first-line comment
# "// links: Foundation Dispatch ..."; OUT_OK is false when one of them is no target.
function(quillon_first_line_links source out_libs out_ok)
  file(STRINGS ${source} first_line LIMIT_COUNT 1)
  string(REGEX MATCH "^// links:(.*)$" _ "${first_line}")
  separate_arguments(links UNIX_COMMAND "${CMAKE_MATCH_1}")
  set(ok TRUE)
  foreach(lib IN LISTS links)
    if(NOT TARGET ${lib})
      set(ok FALSE)
    endif()
  endforeach()
  set(${out_libs} ${links} PARENT_SCOPE)
  set(${out_ok} ${ok} PARENT_SCOPE)
endfunction()
