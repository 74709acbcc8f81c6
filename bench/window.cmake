# The main window driven with 100,000 files on the offscreen platform,
# timed against the core operations alone. Run by hand, not by CTest.
add_executable(window_bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
target_include_directories(window_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(window_bench PRIVATE renumbra_app)
