# Qt pieces of the platform layer, added to bv_qt (included from platform/CMakeLists.txt).
# The Graph widget with its toolkit-free helpers (axis arithmetic, min/max pyramid).
target_sources(bv_qt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/graph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graph_scale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/minmax_pyramid.cpp)
# Program launcher of the windows.
target_sources(bv_qt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/launcher.cpp)
