# The portable zip holds exactly the release files, at its top, each the
# staged file byte for byte.
#   cmake -DZIP=<zip> -DSTAGE=<staged files> -DWORK=<scratch folder> -P CheckZip.cmake
set(expected README.txt Renumbra.exe wic.spi)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${ZIP} cannot be unpacked")
endif()
file(GLOB_RECURSE found LIST_DIRECTORIES true RELATIVE ${WORK} ${WORK}/*)
list(SORT found)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${ZIP} holds [${found}], not [${expected}]")
endif()
foreach(name IN LISTS expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${STAGE}/${name}
    RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name} in the zip is not the staged one")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
