# Cross-compiles the deliverable plug-in DLLs for 32-bit x86 Windows with MinGW-w64's win32
# thread model: no DLL uses a thread of its own, and the posix model would link winpthread
# into each of them. The tests need std::thread and std::mutex and keep the posix model
# (mingw-i686.cmake). Every build of the deliverables, wherever it is configured, optimises them
# at link time (PLUGINS_LTO, cmake/plugins.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(PLUGINS_LTO ON CACHE BOOL "Link-time optimisation of the DLLs (the deliverables' tree)")
