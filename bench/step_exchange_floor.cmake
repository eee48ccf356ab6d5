# OCCT's own STEP reading and writing of the many-face example and of the sample part, with the
# reader's and writer's settings the model engine uses and no code of ours: the floor under the
# whole run's model read and result-model save.
if(TARGET verolin_occt)
  add_executable(step_exchange_floor_bench ${CMAKE_CURRENT_LIST_DIR}/step_exchange_floor_bench.cpp)
  target_link_libraries(step_exchange_floor_bench PRIVATE verolin_occt benchmark::benchmark)
  add_dependencies(step_exchange_floor_bench many_faces_example)
  target_compile_definitions(step_exchange_floor_bench PRIVATE
    VEROLIN_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples"
    VEROLIN_MANY_FACES_DIR="${VEROLIN_MANY_FACES_DIR}")
endif()
