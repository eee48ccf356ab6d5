# Filling and saving a large result workbook through the workbook engine.
if(TARGET verolin_xlsx)
  add_executable(workbook_fill_bench ${CMAKE_CURRENT_LIST_DIR}/workbook_fill_bench.cpp)
  target_link_libraries(workbook_fill_bench PRIVATE verolin_xlsx benchmark::benchmark)
  add_dependencies(workbook_fill_bench verolin_templates)
  target_compile_definitions(workbook_fill_bench PRIVATE
    VEROLIN_TEMPLATE_DIR="${VEROLIN_TEMPLATE_DIR}")
endif()
