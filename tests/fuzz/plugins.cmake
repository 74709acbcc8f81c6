# libFuzzer targets for the image-loader plug-ins: <name>_fuzz for each plug-in
# in RENUMBRA_PLUGINS, the plug-in's objects linked in statically. Included
# from tests/fuzz/CMakeLists.txt; needs clang and RENUMBRA_FUZZ.
if(RENUMBRA_FUZZ)
  set(spi_fuzz_flags -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  target_compile_options(renumbra_spi_common PRIVATE ${spi_fuzz_flags})
  foreach(name IN LISTS RENUMBRA_PLUGINS)
    target_compile_options(spi_${name}_objects PRIVATE ${spi_fuzz_flags})
    add_executable(${name}_fuzz ${CMAKE_CURRENT_LIST_DIR}/spi_fuzz.cpp)
    target_link_libraries(${name}_fuzz PRIVATE spi_${name}_objects renumbra_spi_common)
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer,address)
  endforeach()
endif()
