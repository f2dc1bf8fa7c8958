# The markup parser's fuzz target. Its seeds (tests/fuzz/corpus/markup) are copied into the
# corpus directory that scripts/test hands to every target, so each run starts from them,
# together with long texts of openers without closers, written here rather than kept in the
# repository: with them, a parse that searches the same text again and again runs into the
# target's timeout at once.
add_fuzz_target(markup_fuzz SOURCES markup_fuzz.cpp LIBS rivelle_markup_pure)
target_compile_definitions(markup_fuzz PRIVATE
                           MARKUP_FUZZ_DICTIONARY="${CMAKE_CURRENT_SOURCE_DIR}/markup.dict")

set(markup_corpus ${CMAKE_BINARY_DIR}/corpus/markup_fuzz)
file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/corpus/markup/ DESTINATION ${markup_corpus})
foreach(seed "open_tags:<:65536" "open_braces:{:65535" "open_images:{img:16384"
             "open_image_tags:<img>:13107" "open_mixed:{img}<img>:6553" "open_words:<b word :8192")
  string(REPLACE ":" ";" seed "${seed}")
  list(GET seed 0 seed_name)
  list(GET seed 1 seed_text)
  list(GET seed 2 seed_count)
  string(REPEAT "${seed_text}" ${seed_count} seed_content)
  if(seed_name STREQUAL "open_braces")
    string(APPEND seed_content "}")
  endif()
  file(WRITE ${markup_corpus}/${seed_name} "${seed_content}")
endforeach()
