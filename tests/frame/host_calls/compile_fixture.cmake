# Compiles one fixture of the host-call rule as plug-in code is compiled (the rule's flags,
# the plug-ins' definitions and include folders), and checks what its first line says:
#   // Must compile: ...            it compiles without a diagnostic;
#   // Must fail: NAME (...)        it fails, and every error is the rule's for NAME.
# cmake -DCOMPILER=<c++> -DROOT=<source tree> -DRULE=<rule flags> -DFIXTURE=<file.cpp>
#       -P compile_fixture.cmake
file(STRINGS ${FIXTURE} first LIMIT_COUNT 1)
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -DUNICODE -D_UNICODE
          -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0600 -I${ROOT} -I${ROOT}/frame ${RULE}
          ${FIXTURE}
  RESULT_VARIABLE status ERROR_VARIABLE diagnostics OUTPUT_VARIABLE diagnostics)
message("${diagnostics}")
if(first MATCHES "^// Must compile")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${FIXTURE} must compile under the host-call rule")
  endif()
  return()
endif()
if(NOT first MATCHES "^// Must fail: ([A-Za-z]+)")
  message(FATAL_ERROR "${FIXTURE}: its first line says neither 'Must compile' nor 'Must fail'")
endif()
set(name ${CMAKE_MATCH_1})
if(status EQUAL 0)
  message(FATAL_ERROR "${FIXTURE} compiled: the rule let ${name} through")
endif()
string(REGEX MATCHALL "[^\n]*error:[^\n]*" errors "${diagnostics}")
if(NOT errors)
  message(FATAL_ERROR "${FIXTURE} failed without an error")
endif()
foreach(error IN LISTS errors)
  if(NOT error MATCHES "use of deleted function [^\n]*${name}_is_a_host_call_use_frame_")
    message(FATAL_ERROR "${FIXTURE} failed for another reason than the rule for ${name}")
  endif()
endforeach()
message("rejected as it must be: ${name}")
