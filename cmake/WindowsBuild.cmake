# The Windows build (cross-built with mingw-w64, see cmake/mingw-*.cmake).
# Only what exists for Windows is built here: the platform layer with its
# win32/ sources, the core, the face-neutral shell, the Windows plug-in and
# the classic plug-in host, the native face in win32/, and their tests,
# which run under Wine. Qt, ICU, exiv2 and the image libraries have no mingw
# build in Debian; Windows' own services stand in for them.

# The C and C++ runtimes are linked in, so a program imports system DLLs only.
add_link_options(-static -static-libgcc -static-libstdc++)
# Every Windows call is the W form; windows.h leaves min and max alone.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

if(RENUMBRA_TESTS)
  # Every cross-built test runs under Wine in the test prefix (scripts/wine-env).
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run)
  enable_testing()
  # GoogleTest from Debian's source package, built with the cross compiler.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  include(GoogleTest)
  add_subdirectory(tests/support)
endif()

add_subdirectory(platform)
add_subdirectory(core)
# The plug-ins' folder gives the ABI headers the shell reads.
add_subdirectory(plugins)
add_subdirectory(shell)
add_subdirectory(spihost)
add_subdirectory(win32)
# The benchmarks share the tests' temporary folders (and GoogleTest with them).
if(RENUMBRA_TESTS)
  add_subdirectory(bench/win32)
endif()
# The release (zip and installer) is the i686 build's, which loads the
# classic 32-bit plug-ins.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_subdirectory(packaging/windows)
endif()
