# Lays out the Windows program folder: the executables and plugins given, and
# every DLL they load that is not the system's, found by following the
# imports (objdump -p) from DLL to DLL. Everything copied is stripped. Also
# writes the installer's file lists (files.nsh) for packaging/windows/quorvel.nsi.
#
#   cmake -DARGS=deploy-args.cmake -P deploy.cmake
#
# deploy-args.cmake (written by packaging/windows/CMakeLists.txt) sets STAGE,
# the folder; EXECUTABLES; PLUGINS and FILES, lists of place=source;
# SEARCH_DIRS; SYSTEM_DLL_DIR; OBJDUMP and STRIP; NSIS_LIST, the file list
# to write.
#
# A DLL found in none of SEARCH_DIRS must be one Windows has: an API set
# (api-ms-…, ext-ms-…) or one of the DLLs of SYSTEM_DLL_DIR (wine's Windows
# DLLs), or the layout fails.
cmake_minimum_required(VERSION 3.25)
include("${ARGS}")

foreach(var STAGE EXECUTABLES SEARCH_DIRS OBJDUMP STRIP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "deploy.cmake: ${var} is not given")
    endif()
endforeach()

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")

set(system_dlls)
if(SYSTEM_DLL_DIR)
    file(GLOB system_paths "${SYSTEM_DLL_DIR}/*.dll")
    foreach(path IN LISTS system_paths)
        get_filename_component(name "${path}" NAME)
        string(TOLOWER "${name}" name)
        list(APPEND system_dlls "${name}")
    endforeach()
endif()

# Copies one file into the stage, stripped.
function(stage_binary source destination)
    get_filename_component(dir "${STAGE}/${destination}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    execute_process(COMMAND "${STRIP}" --strip-unneeded -o "${STAGE}/${destination}" "${source}"
        COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The DLL names a PE file imports.
function(imports_of file out)
    execute_process(COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
    set(names)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^DLL Name: *" "" name "${line}")
        string(STRIP "${name}" name)
        list(APPEND names "${name}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(queue)
foreach(exe IN LISTS EXECUTABLES)
    get_filename_component(name "${exe}" NAME)
    stage_binary("${exe}" "${name}")
    list(APPEND queue "${exe}")
endforeach()
foreach(entry IN LISTS PLUGINS)
    string(REGEX MATCH "^([^=]+)=(.+)$" _ "${entry}")
    stage_binary("${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
    list(APPEND queue "${CMAKE_MATCH_2}")
endforeach()

set(seen)
set(shipped)
while(queue)
    list(POP_FRONT queue file)
    imports_of("${file}" names)
    foreach(name IN LISTS names)
        string(TOLOWER "${name}" key)
        if(key IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${key}")
        set(found)
        foreach(dir IN LISTS SEARCH_DIRS)
            if(EXISTS "${dir}/${name}")
                set(found "${dir}/${name}")
                break()
            endif()
        endforeach()
        if(found)
            stage_binary("${found}" "${name}")
            list(APPEND shipped "${name}")
            list(APPEND queue "${found}")
        elseif(key MATCHES "^(api|ext)-ms-")
            # An API set: a name Windows' loader maps onto its own DLLs.
        elseif(system_dlls AND NOT key IN_LIST system_dlls)
            message(FATAL_ERROR "deploy.cmake: ${file} needs ${name}, found neither in ${SEARCH_DIRS} nor among the system's DLLs")
        endif()
    endforeach()
endwhile()
list(SORT shipped)
message(STATUS "DLLs shipped: ${shipped}")

foreach(entry IN LISTS FILES)
    string(REGEX MATCH "^([^=]+)=(.+)$" _ "${entry}")
    get_filename_component(dir "${STAGE}/${CMAKE_MATCH_1}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${CMAKE_MATCH_2}" "${STAGE}/${CMAKE_MATCH_1}")
endforeach()

# The installer installs exactly the files of the stage, and its uninstaller
# removes exactly those, then the folders, deepest first.
if(NSIS_LIST)
    file(GLOB_RECURSE files RELATIVE "${STAGE}" "${STAGE}/*")
    list(SORT files)
    set(install "")
    set(uninstall "")
    set(dirs)
    set(current "-")
    foreach(file IN LISTS files)
        get_filename_component(dir "${file}" DIRECTORY)
        string(REPLACE "/" "\\" windows_file "${file}")
        string(REPLACE "/" "\\" windows_dir "${dir}")
        if(NOT dir STREQUAL current)
            if(dir STREQUAL "")
                string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
            else()
                string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_dir}\"\n")
                # The folder and those above it.
                while(dir)
                    string(REPLACE "/" "\\" windows_dir "${dir}")
                    list(APPEND dirs "${windows_dir}")
                    get_filename_component(dir "${dir}" DIRECTORY)
                endwhile()
            endif()
        endif()
        get_filename_component(current "${file}" DIRECTORY)
        string(APPEND install "  File \"\${STAGE}/${file}\"\n")
        string(APPEND uninstall "  Delete \"$INSTDIR\\${windows_file}\"\n")
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    list(SORT dirs)
    list(REVERSE dirs)
    foreach(dir IN LISTS dirs)
        string(APPEND uninstall "  RMDir \"$INSTDIR\\${dir}\"\n")
    endforeach()
    file(WRITE "${NSIS_LIST}"
        "; Written by packaging/windows/deploy.cmake from the program folder.\n"
        "!macro QUORVEL_INSTALL_FILES\n${install}!macroend\n"
        "!macro QUORVEL_UNINSTALL_FILES\n${uninstall}!macroend\n")
endif()
