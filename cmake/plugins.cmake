# Helpers of the cross build: one plug-in DLL per deliverable, and Windows tests run under Wine.

set(PLUGINS_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Where the finished DLLs are copied")
set(WINE_BED ${CMAKE_SOURCE_DIR}/scripts/wine-bed)
set(WINE_BED_DIR ${CMAKE_BINARY_DIR}/wine-bed)
# CTest runs every Windows test executable through the bed's runner.
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_BED};run;${WINE_BED_DIR})

# The oldest system the manifest (frame/manifest.xml) claims: Windows Vista. Newer functions
# are looked up at run time.
add_compile_definitions(_WIN32_WINNT=0x0600)

# Size before speed: each DLL is loaded into the host, and none of them is hot.
add_compile_options(-Os)

# Reproducible images: no link time in the PE header, and no build or source folder in the
# code, so that two builds of one commit give the same bytes wherever they run.
add_link_options(-Wl,--no-insert-timestamp)
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)

# The deliverables' tree optimises each DLL as one program at link time, which drops what no
# export reaches and merges what the parts repeat. One partition: GCC 12 crashes when it splits
# these programs. The static libraries hold LTO objects, so they are archived with gcc-ar.
# The stack is kept at the 4-byte alignment the 32-bit Windows ABI guarantees to the callbacks
# the host and the system make, instead of realigning it to 16 bytes for calls of our own.
# Calls push their arguments: with stack probes on, GCC reserves every call's arguments in the
# caller's frame and stores them there instead, about 5 KB more code in rivelle. So no probes
# (-mno-stack-arg-probe). A probe only matters to a frame that reaches past the one guard page
# below the committed stack: no frame may grow past 3 KB (the largest is under 1 KB; the
# compiler fails the build otherwise), and alloca and variable-length arrays stay out.
option(PLUGINS_LTO "Link-time optimisation of the DLLs (the deliverables' tree)" OFF)
if(PLUGINS_LTO)
  set(PLUGINS_STACK_OPTIONS -mno-stack-arg-probe -Werror=frame-larger-than=3072 -Werror=vla
      -Werror=alloca)
  # Switches compare their way to a case instead of through a table of addresses, each of
  # which would also need a relocation. Neither the late scheduling pass nor shrink-wrapping
  # pays here: both move register saves and stack adjustments around, and every move is one
  # more unwinding rule in .eh_frame.
  # Hidden visibility: the linker tells link-time optimisation that every function of default
  # visibility in a DLL may be called from outside, so each global function would stay, called
  # or not, beside every copy inlined. The entry points keep default visibility (frame.cpp).
  # No run-time type information: nothing asks a class for its type (dynamic_cast, typeid),
  # and exceptions bring the type information they match on anyway.
  # Data at the alignment the ABI asks for: by default every array of 32 bytes or more is
  # padded to 32 bytes for vector code, which none of these tables and texts meets.
  add_compile_options(-flto -mpreferred-stack-boundary=2 -fno-jump-tables -fno-schedule-insns2
                      -fno-shrink-wrap -fvisibility=hidden -malign-data=abi
                      $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti> ${PLUGINS_STACK_OPTIONS})
  add_link_options(-flto -flto-partition=none -malign-data=abi ${PLUGINS_STACK_OPTIONS})
  set(CMAKE_AR ${CMAKE_CXX_COMPILER_AR})
  set(CMAKE_RANLIB ${CMAKE_CXX_COMPILER_RANLIB})
endif()

# Static runtime: a plug-in imports nothing but Windows system libraries.
set(PLUGINS_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# One floating-point model for every DLL: SSE2 scalar arithmetic rounds each operation to its
# type, whatever precision the host left in the x87 control word, where x87 code would keep
# 80-bit intermediates and round halves differently. Every DLL links it, and frame_pure
# passes it on to each pure library built into a DLL and to the Windows tests of those.
add_library(plugins_float_model INTERFACE)
target_compile_options(plugins_float_model INTERFACE -msse2 -mfpmath=sse)
# The deliverable DLLs come from a tree of their own (mingw-i686-win32.cmake, no tests): when
# PLUGINS_DLL_TREE names it, this tree still compiles every plug-in, but its tests and
# benchmarks load the deliverables, copied from there into the plugins folder.
set(PLUGINS_DLL_TREE "" CACHE PATH "Build tree of the deliverable DLLs, for the tests to load")
if(PLUGINS_DLL_TREE)
  add_custom_target(plugin_dlls COMMAND ${CMAKE_COMMAND} --build ${PLUGINS_DLL_TREE}
                    USES_TERMINAL)
endif()

# The host-call rule of frame/host_calls.h, given to every source of a plug-in (and to the
# fixtures of tests/frame/host_calls, which must fail to compile under it).
set(PLUGINS_HOST_CALL_RULE -DFRAME_HOST_CALL_RULE -include${CMAKE_SOURCE_DIR}/frame/host_calls.h)

# The application manifest as the DLLs carry it: frame/manifest.xml without its comments and
# the indentation between its elements, the same document to the system and some 300 bytes
# less in each DLL's resources.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/frame/manifest.xml)
file(READ ${CMAKE_SOURCE_DIR}/frame/manifest.xml PLUGINS_MANIFEST)
string(REGEX REPLACE "<!--[^>]*-->" "" PLUGINS_MANIFEST "${PLUGINS_MANIFEST}")
string(REGEX REPLACE ">[ \t\r\n]+<" "><" PLUGINS_MANIFEST "${PLUGINS_MANIFEST}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/frame/manifest.xml CONTENT "${PLUGINS_MANIFEST}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/frame/manifest.rc
     CONTENT "// Application manifest, resource type 24 (RT_MANIFEST) id 1 (cmake/plugins.cmake).\n1 24 \"${CMAKE_BINARY_DIR}/frame/manifest.xml\"\n")

# add_plugin(<name> DEF <file.def> SOURCES <files...> [LIBS <libs...>] [FRAME_SOURCES <extra>]
#            [TEST_ONLY [DLL_TREE]])
# Compiles the frame into the deliverable (each DLL has its own frame state), exports exactly
# the names of the .def file and embeds the application manifest. A TEST_ONLY plug-in is not
# copied into dist/; with DLL_TREE the deliverable tree builds it too, and the tests load
# that copy, as they do the deliverables.
function(add_plugin name)
  cmake_parse_arguments(PLUGIN "TEST_ONLY;DLL_TREE" "DEF" "SOURCES;LIBS;FRAME_SOURCES" ${ARGN})
  add_library(${name} SHARED ${PLUGIN_SOURCES} ${FRAME_WIN32_SOURCES} ${PLUGIN_FRAME_SOURCES}
              ${CMAKE_BINARY_DIR}/frame/manifest.rc)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  plugins_version_resource(${name})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/frame)
  # No locking around the first pass through a function-local static: all of a plug-in's code
  # runs on the host's user-interface thread, one call at a time (the unload hook too, once the
  # host has stopped calling), so no two threads can reach one at once. The statics this
  # compiles are the editor's DPI and empty text and the image cache, all first reached from
  # an entry point, a window of the plug-in or the unload hook.
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${PLUGINS_WARNINGS}>
                         $<$<COMPILE_LANGUAGE:CXX>:-ffunction-sections -fdata-sections>
                         $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)
  target_compile_definitions(${name} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  # The system's functions are declared as throwing nothing (DECLSPEC_IMPORT, which the headers
  # take when it is defined, marks every import of windows.h). None can: a C++ exception cannot
  # be unwound through a system frame, and each procedure and callback the plug-ins hand to
  # the system is noexcept (frame::Guarded). So a call made while objects with destructors
  # live needs no cleanup path: some 1.5 KB less in rivelle.
  target_compile_definitions(${name}
                             PRIVATE "DECLSPEC_IMPORT=__declspec(dllimport) __attribute__((nothrow))")
  # The host-call rule of frame/host_calls.h, in every source of the plug-in: a system call that
  # runs another window's code compiles only through the frame's wrapper.
  target_compile_options(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${PLUGINS_HOST_CALL_RULE}>")
  target_link_libraries(${name} PRIVATE ${PLUGIN_LIBS} frame_pure plugins_float_model)
  target_link_options(${name} PRIVATE ${PLUGINS_STATIC_RUNTIME} -Wl,--kill-at
                      -Wl,--gc-sections ${CMAKE_CURRENT_SOURCE_DIR}/${PLUGIN_DEF}
                      $<$<CONFIG:Release,MinSizeRel>:-s>)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_CURRENT_SOURCE_DIR}/${PLUGIN_DEF})
  if(PLUGINS_DLL_TREE AND (NOT PLUGIN_TEST_ONLY OR PLUGIN_DLL_TREE))
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                             ${CMAKE_BINARY_DIR}/plugins/this-tree)
    add_custom_target(${name}_deliverable
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/plugins
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PLUGINS_DLL_TREE}/plugins/${name}.dll
              ${CMAKE_BINARY_DIR}/plugins/)
    add_dependencies(${name}_deliverable plugin_dlls)
    add_dependencies(${name} ${name}_deliverable)
  elseif(NOT PLUGIN_TEST_ONLY)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PLUGINS_DIST_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${name}> ${PLUGINS_DIST_DIR}/)
  endif()
endfunction()

# Defaults for code of the Windows tests and tools.
function(plugins_windows_target target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${PLUGINS_WARNINGS}>)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/frame)
  target_link_options(${target} PRIVATE ${PLUGINS_STATIC_RUNTIME})
endfunction()

# add_wine_test(<name> SOURCES <files...> [LIBS <libs...>] [PLUGINS <dll targets...>]
#               [ENVIRONMENT <VAR=value...>] [RESOURCE_LOCK <locks...>] [TIMEOUT <s>]
#               [ARGS <arguments...>] [ALONE])
# A GoogleTest executable that CTest runs under Wine on the bed's Xvfb display. The plug-in
# DLLs it loads sit next to it in the build tree. The test program itself is compiled
# without optimisation (it is built far more often than it runs long); the DLLs it loads are
# the deliverables.
function(add_wine_test name)
  cmake_parse_arguments(WT "ALONE" "TIMEOUT" "SOURCES;LIBS;PLUGINS;ENVIRONMENT;RESOURCE_LOCK;ARGS"
                        ${ARGN})
  add_executable(${name} ${WT_SOURCES})
  plugins_windows_target(${name})
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE standin_host standin_checks gtest gtest_main ${WT_LIBS})
  if(WT_PLUGINS)
    add_dependencies(${name} ${WT_PLUGINS})
  endif()
  set(alone)
  if(WT_ALONE)
    set(alone ALONE)
  endif()
  add_wine_test_run(${name} TARGET ${name} TIMEOUT "${WT_TIMEOUT}" ARGS ${WT_ARGS}
                    ENVIRONMENT ${WT_ENVIRONMENT} RESOURCE_LOCK ${WT_RESOURCE_LOCK} ${alone})
endfunction()

# add_wine_test_run(<name> TARGET <test executable> [ARGS ...] [ALONE] [TIMEOUT <s>]
#                   [ENVIRONMENT ...] [RESOURCE_LOCK ...])
# One more CTest run of a Windows test executable. ALONE runs it on the bed of its own (see
# below), for the cases that must not share a display or a Wine server with any other test.
function(add_wine_test_run name)
  cmake_parse_arguments(WR "ALONE" "TARGET;TIMEOUT" "ARGS;ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
  if(NOT WR_TIMEOUT)
    set(WR_TIMEOUT 120)
  endif()
  if(WR_ALONE)
    add_test(NAME ${name} COMMAND ${WINE_BED} run ${WINE_BED_ALONE_DIR}
                                  $<TARGET_FILE:${WR_TARGET}> ${WR_ARGS})
    wine_test_alone(${name})
  else()
    add_test(NAME ${name} COMMAND ${WR_TARGET} ${WR_ARGS})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_bed)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${WR_TIMEOUT} ENVIRONMENT "${WR_ENVIRONMENT}")
  if(WR_RESOURCE_LOCK)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK ${WR_RESOURCE_LOCK})
  endif()
endfunction()

# The bed for tests that need a display and a Wine server to themselves: real input (the
# pointer and the button belong to the whole display) and handles brought round again (the
# server's handle table is shared by every process of the prefix). They take turns there,
# while every other test runs beside them on the shared bed.
set(WINE_BED_ALONE_DIR ${CMAKE_BINARY_DIR}/wine-bed-alone)
add_test(NAME wine_bed_alone_start COMMAND ${WINE_BED} start ${WINE_BED_ALONE_DIR})
set_tests_properties(wine_bed_alone_start PROPERTIES FIXTURES_SETUP wine_bed_alone TIMEOUT 300)
add_test(NAME wine_bed_alone_stop COMMAND ${WINE_BED} stop ${WINE_BED_ALONE_DIR})
set_tests_properties(wine_bed_alone_stop PROPERTIES FIXTURES_CLEANUP wine_bed_alone TIMEOUT 60)

# wine_test_alone(<test>): a test whose command runs on ${WINE_BED_ALONE_DIR}.
function(wine_test_alone name)
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine_bed_alone)
  set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK wine_bed_alone)
endfunction()

# All plug-in DLLs land in one folder of the build tree, where the tests load them from.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)

add_test(NAME wine_bed_start COMMAND ${WINE_BED} start ${WINE_BED_DIR})
set_tests_properties(wine_bed_start PROPERTIES FIXTURES_SETUP wine_bed TIMEOUT 300)
add_test(NAME wine_bed_stop COMMAND ${WINE_BED} stop ${WINE_BED_DIR})
set_tests_properties(wine_bed_stop PROPERTIES FIXTURES_CLEANUP wine_bed TIMEOUT 60)
