# Checks of the generated picture set and of the composites drawn from it.
if(TARGET zampo_art)
  add_executable(picture_assets_test ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp)
  target_link_libraries(picture_assets_test PRIVATE zampo_art GTest::gtest)
  target_compile_definitions(picture_assets_test PRIVATE ZAMPO_PICTURES_DIR="${ZAMPO_RUN_DIR}/pictures")
  add_dependencies(picture_assets_test pictures)
  gtest_discover_tests(picture_assets_test DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 60)
endif()
