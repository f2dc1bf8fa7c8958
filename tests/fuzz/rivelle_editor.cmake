# The editor's text operations. The seed corpus is copied where the test script keeps the
# corpus of every target.
add_fuzz_target(tag_ops_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tag_ops_fuzz.cpp
                LIBS rivelle_editor_pure)
file(COPY ${CMAKE_CURRENT_LIST_DIR}/corpus/tag_ops_fuzz/
     DESTINATION ${CMAKE_BINARY_DIR}/corpus/tag_ops_fuzz)
