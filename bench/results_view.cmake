# Opening the results window on a 2,000-point result model: model reading, the scene and rows,
# the presentation with its first frame, and the whole window. Needs an X display with OpenGL:
# run it under xvfb-run.
if(TARGET verolin_app_results AND TARGET verolin_fakes)
  add_executable(results_view_bench ${CMAKE_CURRENT_LIST_DIR}/results_view_bench.cpp)
  target_link_libraries(results_view_bench PRIVATE verolin_view verolin_app verolin_app_results verolin_occt verolin_fakes
                                                   benchmark::benchmark)
  target_compile_definitions(results_view_bench PRIVATE
    VEROLIN_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples"
    VEROLIN_TEMPLATE_DIR="${CMAKE_BINARY_DIR}/bin/excel")
  add_dependencies(results_view_bench verolin_templates)
endif()
