# quorvel_add_scaled_test(TEST FUNCTION...): runs the named test functions of
# the Qt Test executable TEST again on screens of 1.5 and 2 device pixels a
# pixel (QT_SCALE_FACTOR), as tests TEST_scale_1.5 and TEST_scale_2, in
# TEST's environment.
function(quorvel_add_scaled_test test)
    get_test_property(${test} ENVIRONMENT environment)
    get_test_property(${test} TIMEOUT timeout)
    foreach(scale 1.5 2)
        add_test(NAME ${test}_scale_${scale} COMMAND ${test} ${ARGN})
        set_tests_properties(${test}_scale_${scale} PROPERTIES
            ENVIRONMENT "${environment};QT_SCALE_FACTOR=${scale}"
            TIMEOUT ${timeout})
    endforeach()
endfunction()
