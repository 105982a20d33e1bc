# How the layers' targets are made, so that every folder's CMakeLists.txt
# says only what is its own.

# A unit of the reader: compiled once, as objects that the public library's
# archive takes in (see drawing/CMakeLists.txt). Its sources include the
# reader's headers by their path from the repository root.
function(karvel_reader_unit target)
  add_library(${target} OBJECT ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# The include folder of the programs: links named after the programs'
# folders, and nothing else, so that a program's "batch/json_writer.h"
# is found and a reader header such as "reader/reader.h" is refused by the
# compiler. The public library's headers come with karvel_drawing.
set(KARVEL_PROGRAM_INCLUDE_DIR ${PROJECT_BINARY_DIR}/program_include)
file(MAKE_DIRECTORY ${KARVEL_PROGRAM_INCLUDE_DIR})
function(karvel_program_folder target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${KARVEL_PROGRAM_INCLUDE_DIR}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${KARVEL_PROGRAM_INCLUDE_DIR})
endfunction()

# The tests of one folder, beside the units they test: one test program,
# each of its GoogleTest cases a CTest test.
function(karvel_folder_tests target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} karvel_test_support GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()

# A man page, with the project's version written into it (its sources say
# @PROJECT_VERSION@), installed in `section` (man1, man3).
function(karvel_man_page page section)
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${CMAKE_CURRENT_BINARY_DIR}/${name} @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/${section})
endfunction()
