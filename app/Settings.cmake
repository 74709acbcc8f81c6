# Load and save of the settings file Renumbra.ini, without any window: the
# windows implement SettingsTargets.
add_library(renumbra_settings STATIC ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp)
target_include_directories(renumbra_settings PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(renumbra_settings PUBLIC renumbra_core)

if(RENUMBRA_TESTS)
  renumbra_add_test(settings_tests LABEL settings
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SettingsTest.cpp
    LIBS renumbra_settings)
endif()
