# Compiles SOURCE (which includes reg061.h from INCLUDE_DIR) with warnings on.
# The header defines Timebase_Clear twice, plain and as Timebase_Clear(), and C
# compilers warn about that redefinition; any other diagnostic fails the check.
execute_process(
    COMMAND ${CC} -std=c99 -Wall -Wextra -I${INCLUDE_DIR} -c ${SOURCE} -o ${OBJECT}
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "reg061.h does not compile:\n${out}${err}")
endif()
string(REGEX MATCHALL "warning:[^\n]*" warnings "${err}")
list(LENGTH warnings count)
if(NOT count EQUAL 1 OR NOT warnings MATCHES "Timebase_Clear[^\n]*redefined")
    message(FATAL_ERROR "unexpected diagnostics from reg061.h:\n${err}")
endif()
