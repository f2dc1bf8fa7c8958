# Puts the recording stand-in dwmapi.dll into the system directory of the kestova tests' own
# prefix (the prefix of the Wine that runs the bed). Run with
# cmake -DFAKE=<dll> -DBED=<wine-bed> -DBED_DIR=<dir>.
execute_process(COMMAND ${BED} prefix ${BED_DIR} OUTPUT_VARIABLE prefix
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE found)
set(system_copy "${prefix}/drive_c/windows/syswow64/dwmapi.dll")
if(NOT found EQUAL 0 OR NOT EXISTS "${system_copy}")
  message(FATAL_ERROR "no ${system_copy}: has the Wine bed made its prefix?")
endif()
file(COPY_FILE "${FAKE}" "${system_copy}" ONLY_IF_DIFFERENT)
