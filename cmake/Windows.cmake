# What a Windows build needs to know about the DLLs its programs load, and,
# when it is cross-built on Linux, how its tests run under wine.
#
# QUORVEL_RUNTIME_DIRS: where the DLLs of the toolchain and of Qt are: the
# compiler's own library folders (libstdc++, libgcc, winpthread with
# mingw-w64) and Qt's bin folder. packaging/windows ships from them; the tests
# under wine load from them.
set(QUORVEL_RUNTIME_DIRS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12's flow analysis misfires inside libstdc++'s std::string once
    # mingw-w64's build inlines it: -Wrestrict in operator+(const char*,
    # std::string&&) (GCC bug 105651) and -Wmaybe-uninitialized for strings
    # in aggregates built in place. They stay warnings here; the Linux build
    # holds the same code to them as errors.
    if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        add_compile_options(-Wno-error=restrict -Wno-error=maybe-uninitialized)
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-search-dirs
        OUTPUT_VARIABLE search_dirs COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "libraries: =([^\r\n]*)" _ "${search_dirs}")
    set(compiler_dirs "${CMAKE_MATCH_1}")
    if(NOT CMAKE_HOST_WIN32)
        string(REPLACE ":" ";" compiler_dirs "${compiler_dirs}")
    endif()
    foreach(dir IN LISTS compiler_dirs)
        get_filename_component(dir "${dir}" ABSOLUTE)
        if(IS_DIRECTORY "${dir}")
            list(APPEND QUORVEL_RUNTIME_DIRS "${dir}")
        endif()
    endforeach()
endif()
if(QUORVEL_GUI)
    list(APPEND QUORVEL_RUNTIME_DIRS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
endif()
list(REMOVE_DUPLICATES QUORVEL_RUNTIME_DIRS)

if(NOT CMAKE_CROSSCOMPILING)
    return()
endif()

# The tests run through cmake/wine-run (see there) in a wine prefix of the
# build's own, with the machine's fonts in one folder for Qt's font database
# (Qt on Windows asks no fontconfig; the offscreen platform reads the fonts of
# QT_QPA_FONTDIR, which is not recursive).
find_program(QUORVEL_WINE NAMES wine wine64 REQUIRED)
set(QUORVEL_WINE_FONTS ${CMAKE_BINARY_DIR}/wine-fonts)
file(REMOVE_RECURSE ${QUORVEL_WINE_FONTS})
file(MAKE_DIRECTORY ${QUORVEL_WINE_FONTS})
file(GLOB_RECURSE fonts LIST_DIRECTORIES false
    /usr/share/fonts/*.ttf /usr/share/fonts/*.ttc /usr/share/fonts/*.otf)
foreach(font IN LISTS fonts)
    get_filename_component(name "${font}" NAME)
    if(NOT EXISTS ${QUORVEL_WINE_FONTS}/${name})
        file(CREATE_LINK "${font}" ${QUORVEL_WINE_FONTS}/${name} SYMBOLIC)
    endif()
endforeach()

# Wine's own view of the folders: drive Z: is the Linux root.
function(quorvel_wine_path out)
    set(paths)
    foreach(path IN LISTS ARGN)
        string(REPLACE "/" "\\" path "Z:${path}")
        list(APPEND paths "${path}")
    endforeach()
    set(${out} "${paths}" PARENT_SCOPE)
endfunction()
quorvel_wine_path(QUORVEL_WINEPATH ${QUORVEL_RUNTIME_DIRS})
quorvel_wine_path(QUORVEL_WINE_FONTDIR ${QUORVEL_WINE_FONTS})
set(QUORVEL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
