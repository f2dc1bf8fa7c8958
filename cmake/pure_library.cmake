# add_pure_library(<name> SOURCES <files...> [LIBS <libs...>])
# A static library of pure logic (no windows.h): built natively under the sanitizers and
# fuzzed, and for Windows into the DLLs, with each function in a section of its own so that
# a DLL keeps only what it calls. LIBS are linked publicly (frame_pure always), so what a
# library builds on comes with it.
function(add_pure_library name)
  cmake_parse_arguments(PURE "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${PURE_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${PURE_LIBS} frame_pure)
  target_compile_options(${name} PRIVATE ${PLUGINS_WARNINGS})
  if(WIN32)
    target_compile_options(${name} PRIVATE -ffunction-sections -fdata-sections)
  endif()
endfunction()
