# The rivelle DLL: the display windows, their actions and the editor, with the script-running
# entry points of the frame.
add_plugin(rivelle DEF rivelle.def SOURCES rivelle.cpp FRAME_SOURCES ${FRAME_SCRIPT_SOURCES}
           LIBS rivelle_editor_win rivelle_display_win rivelle_render_win rivelle_images_win
                rivelle_markup_pure)
