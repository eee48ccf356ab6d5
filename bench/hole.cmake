# Hole position: the line search on values in memory, and Step 7 on the model engine against the
# cost of placing the same result points alone.
if(TARGET verolin_hole AND TARGET verolin_occt AND TARGET verolin_fakes)
  add_executable(hole_bench ${CMAKE_CURRENT_LIST_DIR}/hole_bench.cpp)
  target_link_libraries(hole_bench PRIVATE verolin_hole verolin_occt verolin_fakes
                                           benchmark::benchmark)
endif()
