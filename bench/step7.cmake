# Step 7 of shape measurement on the model engine against the bare projection floor; prints the
# time ratios at the end. Uses the bundled example part and the test doubles for what the loop
# does not measure (user interface, spreadsheet).
if(TARGET verolin_occt AND TARGET verolin_surface AND TARGET verolin_fakes)
  add_executable(step7_bench ${CMAKE_CURRENT_LIST_DIR}/step7_bench.cpp)
  target_link_libraries(step7_bench PRIVATE verolin_surface verolin_occt verolin_fakes
                                            benchmark::benchmark)
  target_compile_definitions(step7_bench PRIVATE
    VEROLIN_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
endif()
