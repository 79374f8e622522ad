# Waveform record, waveform files, raw-sample conversion and features.
add_library(bv_record STATIC
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_head.cpp
  ${CMAKE_CURRENT_LIST_DIR}/large_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waveform_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waveform_record.cpp)
target_include_directories(bv_record PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(bv_record PUBLIC bv_numeric bv_text bv_prompt)
# The conversion and features give the same numbers on every build.
target_compile_options(bv_record PRIVATE -ffp-contract=off)
