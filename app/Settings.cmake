# Load and save of the settings file Renumbra.ini, without any window: the
# windows implement SettingsTargets.
add_library(renumbra_settings STATIC ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp)
target_include_directories(renumbra_settings PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(renumbra_settings PUBLIC renumbra_core)

# The main window's show and close handlers load and save through the
# windows themselves.
target_sources(renumbra_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WindowSettings.cpp)
target_link_libraries(renumbra_app PUBLIC renumbra_settings)

if(RENUMBRA_TESTS)
  renumbra_add_test(settings_tests LABEL settings
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsTest.cpp
    LIBS renumbra_settings)
  renumbra_add_qt_test(window_settings_tests LABEL settings
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/WindowSettingsTest.cpp
    LIBS renumbra_app)
  target_include_directories(window_settings_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests ${PROJECT_SOURCE_DIR}/core/tests)
endif()
