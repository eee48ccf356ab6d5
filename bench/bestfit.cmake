# The surface best fit: its score per target, the whole search on 2,000 targets, and Step 6's
# measurement on the model engine against the bare projection floor; prints the figures at the end.
if(TARGET verolin_occt AND TARGET verolin_bestfit AND TARGET verolin_fakes)
  add_executable(bestfit_bench ${CMAKE_CURRENT_LIST_DIR}/bestfit_bench.cpp)
  target_link_libraries(bestfit_bench PRIVATE verolin_bestfit verolin_occt verolin_fakes
                                              benchmark::benchmark)
  target_compile_definitions(bestfit_bench PRIVATE
    VEROLIN_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
endif()
