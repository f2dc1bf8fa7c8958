# The rivelle DLL: the display windows, their actions and the editor, with the script-running
# entry points of the frame.
set(RIVELLE_LIBS)
foreach(lib rivelle_display_win rivelle_render_win rivelle_images_win rivelle_pure)
  if(TARGET ${lib})
    list(APPEND RIVELLE_LIBS ${lib})
  endif()
endforeach()
add_plugin(rivelle DEF rivelle.def SOURCES rivelle.cpp FRAME_SOURCES ${FRAME_SCRIPT_SOURCES}
           LIBS ${RIVELLE_LIBS})
