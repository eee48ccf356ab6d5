# The whole run of shape measurement (Steps 1 to 8) in one process, as the console front end runs
# it, on the sample part and on the many-face example; prints each step's share and the ratio
# of Step 8 to Step 7.
if(TARGET verolin_app AND TARGET verolin_occt AND TARGET verolin_fakes)
  add_executable(whole_run_bench ${CMAKE_CURRENT_LIST_DIR}/whole_run_bench.cpp)
  target_link_libraries(whole_run_bench PRIVATE verolin_app verolin_surface verolin_model
                                                verolin_occt verolin_fakes benchmark::benchmark)
  add_dependencies(whole_run_bench verolin_templates many_faces_example)
  target_compile_definitions(whole_run_bench PRIVATE
    VEROLIN_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples"
    VEROLIN_MANY_FACES_DIR="${VEROLIN_MANY_FACES_DIR}"
    VEROLIN_TEMPLATE_DIR="${VEROLIN_TEMPLATE_DIR}")
endif()
