# Puts the recording stand-in dwmapi.dll into the system directory of the kestova tests' own
# prefix. Run with cmake -DFAKE=<dll> -DSYSTEM_COPY=<path>.
if(NOT EXISTS "${SYSTEM_COPY}")
  message(FATAL_ERROR "no ${SYSTEM_COPY}: has the Wine bed made its prefix?")
endif()
file(COPY_FILE "${FAKE}" "${SYSTEM_COPY}" ONLY_IF_DIFFERENT)
