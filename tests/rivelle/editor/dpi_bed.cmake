# Starts a Wine bed of its own, on a 1920 by 1080 screen, and sets that screen to 144 DPI
# before any test program runs there (a Wine process reads the setting when it starts).
execute_process(COMMAND ${CMAKE_COMMAND} -E env WINE_BED_SCREEN=1920x1080x24 ${BED} start ${DIR}
                RESULT_VARIABLE started)
if(NOT started EQUAL 0)
  message(FATAL_ERROR "the 144-DPI bed did not start")
endif()
execute_process(COMMAND ${BED} run ${DIR} reg add "HKCU\\Control Panel\\Desktop" /v LogPixels
                        /t REG_DWORD /d 144 /f RESULT_VARIABLE set)
if(NOT set EQUAL 0)
  message(FATAL_ERROR "cannot set LogPixels in the 144-DPI bed")
endif()
