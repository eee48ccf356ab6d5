# The model engine's projection through the host's calls, against the bare OCCT floor and
# BRepExtrema_DistShapeShape; prints the time ratios at the end.
if(TARGET verolin_occt)
  add_executable(engine_projection_bench ${CMAKE_CURRENT_LIST_DIR}/engine_projection_bench.cpp)
  target_link_libraries(engine_projection_bench PRIVATE verolin_occt benchmark::benchmark)
endif()
