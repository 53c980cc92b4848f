# Fails when PROGRAM needs a Qt library (or Qt's ICU): quorvel-gen must run on
# firmware build machines that have no Qt installed.
#
# cmake -DPROGRAM=<path> -P no_qt.cmake
execute_process(COMMAND ldd ${PROGRAM}
    RESULT_VARIABLE rc OUTPUT_VARIABLE libraries ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd ${PROGRAM} failed (exit ${rc}):\n${err}")
endif()
# A list without the C library would be no list at all, and prove nothing.
if(NOT libraries MATCHES "libc\\.so")
    message(FATAL_ERROR "ldd ${PROGRAM} names no C library:\n${libraries}")
endif()
string(REGEX MATCHALL "[^\n\t ]*(libQt|libicu)[^\n\t ]*" qt "${libraries}")
if(qt)
    message(FATAL_ERROR "${PROGRAM} needs ${qt}:\n${libraries}")
endif()
