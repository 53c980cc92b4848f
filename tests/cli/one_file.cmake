# Fails unless PROGRAM, a Windows executable, imports from Windows' own DLLs
# only, as objdump -p (OBJDUMP) lists them: no C++ run-time or thread library
# has to be copied beside it.
cmake_minimum_required(VERSION 3.25)  # IN_LIST

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
    RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed (exit ${rc}):\n${err}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
if(NOT imports)
    message(FATAL_ERROR "${PROGRAM} imports from no DLL at all:\n${dump}")
endif()
set(windows_own kernel32.dll msvcrt.dll shell32.dll user32.dll advapi32.dll)
foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST windows_own AND NOT dll MATCHES "^api-ms-win-")
        message(FATAL_ERROR "${PROGRAM} needs ${dll}, which Windows does not have")
    endif()
endforeach()
