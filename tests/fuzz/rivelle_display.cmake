# The display registry under re-entering host code.
add_fuzz_target(display_registry_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/display_registry_fuzz.cpp
                LIBS rivelle_display_pure)
