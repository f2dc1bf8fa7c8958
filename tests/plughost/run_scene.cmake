# Runs one scene script through the command-line host on the Wine bed and compares what it
# printed, and its exit status, with the files kept beside the scene.
#   cmake -DBED=... -DBED_DIR=... -DTOOL=... -DSCENE=<name> -DSCENES=<dir> -DWORK=<dir>
#         -DSTATUS=<n> [-DFOLDER=<folder>] [-DBEFORE=<arguments>] [-DFILES=<files>]
#         [-DCOPIES=<file;name;...>] [-DVERSION=<version>] -P
# The scene runs in the build tree, so that the pictures it saves stay out of the sources.
# With -DFOLDER=<name> the script sits in that folder below the one it runs in. BEFORE: the
# tool runs once with these arguments first (a command line without a script), its output
# and exit status leading what is compared. FILES: more files of the scenes folder that the
# scene reads; BEFORE may hold several command lines, each but the last ended by THEN. COPIES: pairs of a built file and the name its copy gets in the folder the
# scene runs in. "@VERSION@" in the expected output stands for the project's version.
cmake_policy(VERSION 3.25)
set(script ${SCENE}.txt)
if(FOLDER)
  set(script ${FOLDER}/${SCENE}.txt)
endif()
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SCENES}/${SCENE}.txt DESTINATION ${WORK}/${FOLDER})
foreach(extra ${FILES})
  file(COPY ${SCENES}/${extra} DESTINATION ${WORK})
endforeach()
list(LENGTH COPIES copy_items)
if(copy_items GREATER 0)
  math(EXPR last "${copy_items} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET COPIES ${i} source)
    list(GET COPIES ${j} name)
    file(COPY_FILE ${source} ${WORK}/${name})
  endforeach()
endif()
set(before_printed "")
set(before_complained "")
# BEFORE may hold several command lines, each ended by THEN.
set(runs "")
set(run "")
foreach(argument ${BEFORE} THEN)
  if(argument STREQUAL "THEN")
    if(run)
      string(REPLACE ";" "\\;" run "${run}")
      list(APPEND runs "${run}")
    endif()
    set(run "")
  else()
    list(APPEND run "${argument}")
  endif()
endforeach()
foreach(run ${runs})
  execute_process(
    COMMAND ${BED} run ${BED_DIR} ${TOOL} ${run}
    WORKING_DIRECTORY ${WORK}
    OUTPUT_VARIABLE printed_one
    ERROR_VARIABLE complained_one
    RESULT_VARIABLE status_one)
  string(APPEND before_printed "${printed_one}exit status ${status_one}\n")
  string(APPEND before_complained "${complained_one}")
endforeach()
execute_process(
  COMMAND ${BED} run ${BED_DIR} ${TOOL} ${OPTIONS} ${script}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE printed
  ERROR_VARIABLE complained
  RESULT_VARIABLE status)
string(PREPEND printed "${before_printed}")
string(PREPEND complained "${before_complained}")
# Lines that Wine itself writes (a file dialog that looks at every drive) are not the tool's.
string(REGEX REPLACE "(^|\n)wine: [^\n]*\n" "\\1" complained "${complained}")
file(READ ${SCENES}/${SCENE}.out expected_printed)
string(REPLACE "@VERSION@" "${VERSION}" expected_printed "${expected_printed}")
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
