# The main window driven with 100,000 files on the offscreen platform,
# timed against the core operations alone. Run by hand, not by CTest.
add_executable(window_bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp)
target_include_directories(window_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(window_bench PRIVATE renumbra_app)

# The memory a list of 100,000 rows costs, in the core and in the window.
add_executable(memory_bench ${CMAKE_CURRENT_LIST_DIR}/memory_bench.cpp)
target_include_directories(memory_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(memory_bench PRIVATE renumbra_app)

# The planned names in column 2 with 100,000 files: a keystroke in the side
# panel and a page of scrolling, each against one frame.
add_executable(plan_bench ${CMAKE_CURRENT_LIST_DIR}/plan_bench.cpp)
target_include_directories(plan_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(plan_bench PRIVATE renumbra_app)
