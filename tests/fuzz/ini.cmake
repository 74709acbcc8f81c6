# libFuzzer target for the INI profile files (clang only). The INI sources are
# compiled into the target itself so that they carry the fuzzer's coverage
# instrumentation whatever flags the rest of the build uses.
if(RENUMBRA_FUZZ)
  add_executable(ini_fuzz
      ${CMAKE_CURRENT_LIST_DIR}/ini_fuzz.cpp
      ${PROJECT_SOURCE_DIR}/platform/IniFile.cpp
      ${PROJECT_SOURCE_DIR}/platform/IniText.cpp
      ${PROJECT_SOURCE_DIR}/platform/IntegerText.cpp
  )
  target_include_directories(ini_fuzz PRIVATE
      ${PROJECT_SOURCE_DIR}/platform
      ${PROJECT_SOURCE_DIR}/platform/tests)
  target_compile_options(ini_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(ini_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
