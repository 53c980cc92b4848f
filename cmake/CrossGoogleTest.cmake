# Debian's libgtest-dev holds GoogleTest built for the build machine only. A
# cross build compiles it for the target from the sources of Debian's
# googletest package, as part of the project, so a fresh clone needs nothing
# built beforehand. GoogleTest's own build defines GTest::gtest and
# GTest::gtest_main, the targets find_package(GTest) gives a native build.
set(QUORVEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources, compiled for the target in a cross build")

function(quorvel_cross_googletest)
    if(NOT EXISTS "${QUORVEL_GOOGLETEST_SOURCE}/CMakeLists.txt")
        message(FATAL_ERROR "No GoogleTest sources in ${QUORVEL_GOOGLETEST_SOURCE}: "
            "install Debian's googletest (scripts/setup packaging/debian-packages-windows.txt)")
    endif()
    # GoogleTest's own option() calls take these as they are.
    set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
    set(BUILD_GMOCK OFF)
    set(INSTALL_GTEST OFF)
    set(CMAKE_AUTOMOC OFF)
    set(CMAKE_AUTOUIC OFF)
    set(CMAKE_AUTORCC OFF)
    add_subdirectory("${QUORVEL_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest"
        EXCLUDE_FROM_ALL SYSTEM)
endfunction()

quorvel_cross_googletest()
