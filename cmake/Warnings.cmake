# Compiler warnings and sanitizers shared by every target of the project.
function(quorvel_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wformat=2 -Wnon-virtual-dtor
        -Wold-style-cast -Woverloaded-virtual -Wshadow)
    if(QUORVEL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Undefined behaviour stops the program at its first report instead of
# printing it and going on, so that a run with a report cannot pass.
if(QUORVEL_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(QUORVEL_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
if(QUORVEL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QUORVEL_FUZZ needs clang (CXX=clang++-14); this is ${CMAKE_CXX_COMPILER_ID}")
    endif()
    if(QUORVEL_GUI)
        message(FATAL_ERROR "QUORVEL_FUZZ builds the standard-C++ parts only: add -DQUORVEL_GUI=OFF")
    endif()
    # Everything instrumented for coverage; only the fuzz targets link the
    # fuzzer's main (tests/fuzz).
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# The sanitizers' settings for the tests named, made in the calling
# directory: LeakSanitizer with the outside libraries' leaks suppressed
# (tests/lsan.supp), UndefinedBehaviorSanitizer with stack traces. Every
# add_test of the project is followed by this call.
function(quorvel_test_environment)
    if(NOT QUORVEL_ASAN)
        return()
    endif()
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
