# Configures and builds one folder as a project of its own:
# cmake -DSOURCE=folder -DBINARY=build-folder -P BuildAlone.cmake
file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "configuring ${SOURCE} alone failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j 2 RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "building ${SOURCE} alone failed")
endif()
