# Runs one scene script through the command-line host on the Wine bed and compares what it
# printed, and its exit status, with the files kept beside the scene.
#   cmake -DBED=... -DBED_DIR=... -DTOOL=... -DSCENE=<name> -DSCENES=<dir> -DWORK=<dir>
#         -DSTATUS=<n> -P
# The scene runs in the build tree, so that the pictures it saves stay out of the sources.
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SCENES}/${SCENE}.txt DESTINATION ${WORK})
execute_process(
  COMMAND ${BED} run ${BED_DIR} ${TOOL} ${OPTIONS} ${SCENE}.txt
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE printed
  ERROR_VARIABLE complained
  RESULT_VARIABLE status)
file(READ ${SCENES}/${SCENE}.out expected_printed)
set(expected_complaints "")
if(EXISTS ${SCENES}/${SCENE}.err)
  file(READ ${SCENES}/${SCENE}.err expected_complaints)
endif()
set(problems "")
if(NOT "${printed}" STREQUAL "${expected_printed}")
  string(APPEND problems "standard output differs:\n--- printed\n${printed}--- expected\n${expected_printed}")
endif()
if(NOT "${complained}" STREQUAL "${expected_complaints}")
  string(APPEND problems "standard error differs:\n--- printed\n${complained}--- expected\n${expected_complaints}")
endif()
if(NOT "${status}" STREQUAL "${STATUS}")
  string(APPEND problems "exit status ${status}, expected ${STATUS}\n")
endif()
if(problems)
  message(FATAL_ERROR "${SCENE}: ${problems}")
endif()
