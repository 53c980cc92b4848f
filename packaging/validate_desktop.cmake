# cmake -DFILE=<desktop entry> -P validate_desktop.cmake
# desktop-file-validate exits 0 on warnings and hints; any remark fails here.
execute_process(COMMAND desktop-file-validate ${FILE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate ${FILE} (exit ${rc}):\n${out}")
endif()
