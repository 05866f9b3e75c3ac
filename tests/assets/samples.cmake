# The generated sound samples: one table of checks over the SOUND folder of the run-time folder.
add_executable(samples_test ${CMAKE_CURRENT_LIST_DIR}/samples_test.cpp)
target_link_libraries(samples_test PRIVATE GTest::gtest GTest::gtest_main)
target_include_directories(samples_test PRIVATE ${CMAKE_SOURCE_DIR}/engine)
target_compile_definitions(samples_test PRIVATE ZAMPO_SOUND_DIR="${ZAMPO_RUN_DIR}/SOUND")
if(TARGET samples)
  add_dependencies(samples_test samples)
endif()
gtest_discover_tests(samples_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
