# Cross-builds 64-bit Windows programs with Debian's MinGW-w64 (the posix
# thread model, which std::thread and std::mutex need) and runs them, for the
# tests and for GoogleTest's test discovery, through Wine.
#
# BYTESETASM_WINDOWS_PREFIXES lists the folders holding the Windows builds of
# the libraries (Capstone, Zydis, GoogleTest); they are searched instead of the
# Linux system's folders.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# Every program is one .exe that imports only Windows' own DLLs: without these
# it needs libstdc++-6.dll, libgcc_s_seh-1.dll and libwinpthread-1.dll.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BYTESETASM_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${BYTESETASM_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must not answer with the Linux libraries.
set(_bytesetasm_pkgconfig "")
foreach(_prefix IN LISTS BYTESETASM_WINDOWS_PREFIXES)
  list(APPEND _bytesetasm_pkgconfig "${_prefix}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" _bytesetasm_pkgconfig "${_bytesetasm_pkgconfig}")
set(ENV{PKG_CONFIG_LIBDIR} "${_bytesetasm_pkgconfig}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
