# BMP checking and decoding up to the point where GDI would take over. Seeds: corpus/bmp.
# A long run from the fuzz build tree:
#   tests/fuzz/bmp_fuzz -max_total_time=600 -timeout=5 -rss_limit_mb=2048 corpus-dir \
#       <repo>/tests/fuzz/corpus/bmp
add_fuzz_target(bmp_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/bmp_fuzz.cpp LIBS rivelle_images_pure)

# Recognition and structure checks of PNG, JPEG and GIF files. Seeds: corpus/picture.
add_fuzz_target(picture_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_fuzz.cpp
                LIBS rivelle_images_pure)
