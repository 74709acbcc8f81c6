# Unpacks the portable zip into a fresh folder and runs a test program
# under Wine with that folder named in RENUMBRA_UNPACKED (as Wine sees it,
# on drive Z:); the folder goes afterwards, whatever the result.
#   cmake -DZIP=<zip> -DRUN=<wine-run> -DTEST=<test.exe> -DWORK=<parent folder> -P RunUnpacked.cmake
string(RANDOM LENGTH 8 suffix)
set(unpacked ${WORK}/unpacked-${suffix})
file(REMOVE_RECURSE ${unpacked})
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP}
  WORKING_DIRECTORY ${unpacked} RESULT_VARIABLE failed)
if(failed)
  file(REMOVE_RECURSE ${unpacked})
  message(FATAL_ERROR "${ZIP} cannot be unpacked")
endif()
string(REPLACE "/" "\\" windows_path "Z:${unpacked}")
set(ENV{RENUMBRA_UNPACKED} "${windows_path}")
execute_process(COMMAND ${RUN} ${TEST} RESULT_VARIABLE failed)
file(REMOVE_RECURSE ${unpacked})
if(failed)
  message(FATAL_ERROR "${TEST} failed (${failed})")
endif()
