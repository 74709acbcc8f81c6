# The main window driven with 100,000 files on the offscreen platform,
# timed against the core operations alone. Run by hand, not by CTest.
add_executable(window_bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
target_include_directories(window_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(window_bench PRIVATE renumbra_app)

# The memory a list of 100,000 rows costs, in the core and in the window.
add_executable(memory_bench ${CMAKE_CURRENT_LIST_DIR}/memory_bench.cpp)
target_include_directories(memory_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(memory_bench PRIVATE renumbra_app)
