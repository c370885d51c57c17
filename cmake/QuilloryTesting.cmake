# Test helpers: one CTest executable per area, environment fixed so runs are reproducible and headless.
set(QUILLORY_SHARED_DIR "${CMAKE_SOURCE_DIR}/../shared" CACHE PATH "The shared folder with the RTF corpus")
set(QUILLORY_TEST_ENV
    "LANG=C.UTF-8"
    "LC_ALL=C.UTF-8"
    "TZ=Europe/Berlin"
    "QT_QPA_PLATFORM=offscreen"
    "QUILLORY_SHARED_DIR=${QUILLORY_SHARED_DIR}"
    "QUILLORY_SOURCE_DIR=${CMAKE_SOURCE_DIR}")

# add_gtest(NAME SOURCES src... LIBS lib...)
function(add_gtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUILLORY_TEST_ENV}" TIMEOUT 300)
endfunction()

# add_qtest(NAME SOURCES src... LIBS lib...): a QtTest executable (QTEST_MAIN in the source).
function(add_qtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${QUILLORY_TEST_ENV}" TIMEOUT 300)
endfunction()

# Small helpers shared by the tests of several areas.
add_library(quillory_test_support INTERFACE)
target_include_directories(quillory_test_support INTERFACE ${CMAKE_SOURCE_DIR}/tests)
