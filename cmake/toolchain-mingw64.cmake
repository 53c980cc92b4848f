# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix threads, so
# std::thread and std::mutex work), and runs what the build or ctest starts
# through wine:
#
#   cmake -B build-windows --toolchain cmake/toolchain-mingw64.cmake \
#         -DCMAKE_PREFIX_PATH=~/.cache/quorvel/qt-<version>-mingw-<hash>
#
# The same file cross-builds Qt itself (scripts/windows-qt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVEL_MINGW_TRIPLE}-windres)

# Headers, libraries and CMake packages come from the mingw sysroot and from
# the prefixes given (the cross Qt); programs (moc, rcc, uic, wine) from the
# build machine. Each CMAKE_PREFIX_PATH entry is also a root, or find_package
# would look for the cross Qt under the sysroot only.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_MINGW_TRIPLE})
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
endforeach()
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORVEL_WINE NAMES wine wine64)
if(QUORVEL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${QUORVEL_WINE}")
endif()
