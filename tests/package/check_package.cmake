# cmake -DVORSK_BUILD_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=... -DCXX=... -DLIBDIR=... -P this
# Installs the built tree into WORK_DIR/prefix, checks the installed layout, then
# configures, builds and runs the consumer project against that prefix only.
cmake_minimum_required(VERSION 3.18)

set(prefix ${WORK_DIR}/prefix)
set(consumer_build ${WORK_DIR}/consumer)
file(REMOVE_RECURSE ${WORK_DIR})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${VORSK_BUILD_DIR} --prefix ${prefix})

foreach(f
    include/vorsk/version.h
    include/vorsk/coach/coach_config.h
    include/vorsk/param/conf_file_parser.h
    include/vorsk/geom/vector_2d.h
    ${LIBDIR}/libvorsk.a
    ${LIBDIR}/cmake/vorsk/vorskConfig.cmake
    ${LIBDIR}/cmake/vorsk/vorskConfigVersion.cmake
    ${LIBDIR}/cmake/vorsk/vorskTargets.cmake
    bin/sample_coach)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# Only sources and headers are public; nothing of the build tree leaks into include/.
file(GLOB_RECURSE stray RELATIVE ${prefix}/include ${prefix}/include/*)
list(FILTER stray EXCLUDE REGEX "^vorsk/.*\\.h$")
if(stray)
  message(FATAL_ERROR "unexpected files under include/: ${stray}")
endif()

# The consumer sees the installed prefix and nothing of the source or build tree.
run("consumer configure" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${consumer_build}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
run("consumer build" ${CMAKE_COMMAND} --build ${consumer_build} -j2)
run("consumer run" ${consumer_build}/vorsk_consumer)
message(STATUS "${run_output}")
