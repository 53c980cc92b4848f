# Builds the .deb with CPack into OUT_DIR and checks it: its file list holds
# every file of EXPECTED (paths below /usr), its dependencies name the Qt
# libraries, its desktop entry validates, the installed quorvel-gen runs and
# calls itself PRODUCT_LINE, the manual pages and the metainfo name VERSION
# (the project's), and lintian, where installed, finds no error and no
# warning but the tags of LINTIAN_EXPLAINED (those the README explains).
#
# cmake -DCPACK_CONFIG=... -DOUT_DIR=... -DEXPECTED=a;b -DDESKTOP_ID=...
#       -DVALIDATE_DESKTOP=... [-DLINTIAN_EXPLAINED=tag;tag] -DVERSION=...
#       -DPRODUCT_LINE=... -DMETAINFO_ID=... -P check_deb.cmake

file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})

execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CPACK_CONFIG} -B ${OUT_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed (exit ${rc}):\n${out}")
endif()

file(GLOB debs ${OUT_DIR}/quorvel_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one quorvel_*.deb in ${OUT_DIR}, found: ${debs}\n${out}")
endif()
list(GET debs 0 deb)

# deb_query(<var> <option> [<field>]): dpkg-deb <option> <deb> [<field>]
function(deb_query out_var option)
    execute_process(COMMAND dpkg-deb ${option} ${deb} ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dpkg-deb ${option} ${deb} ${ARGN} failed:\n${err}")
    endif()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# File list: "-rwxr-xr-x root/root  1234 2026-01-01 00:00 ./usr/bin/quorvel".
deb_query(listing -c)
set(missing)
foreach(path IN LISTS EXPECTED)
    string(REPLACE "." "\\." pattern "${path}")
    if(NOT listing MATCHES " \\./usr/${pattern}\n")
        list(APPEND missing /usr/${path})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "missing from ${deb}: ${missing}\nlisting:\n${listing}")
endif()
foreach(program quorvel quorvel-gen)
    if(NOT listing MATCHES "-rwxr-xr-x [^\n]* \\./usr/bin/${program}\n")
        message(FATAL_ERROR "/usr/bin/${program} is not executable in ${deb}:\n${listing}")
    endif()
endforeach()

deb_query(package -f Package)
deb_query(depends -f Depends)
if(NOT package STREQUAL "quorvel\n")
    message(FATAL_ERROR "package name is '${package}', not quorvel")
endif()
foreach(lib libqt6widgets6 libqt6gui6 libqt6core6 libc6)
    if(NOT depends MATCHES "(^|, )${lib}( |,|\n)")
        message(FATAL_ERROR "Depends lacks ${lib}: ${depends}")
    endif()
endforeach()

# The files as installed: the desktop entry validates, and the two stand
# together with the metainfo and icons as one AppStream tree.
set(root ${OUT_DIR}/root)
execute_process(COMMAND dpkg-deb -x ${deb} ${root} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x ${deb} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DFILE=${root}/usr/share/applications/${DESKTOP_ID}
                        -P ${VALIDATE_DESKTOP}
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the packaged desktop entry does not validate")
endif()
execute_process(COMMAND appstreamcli validate-tree --no-net ${root}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree on the package contents (exit ${rc}):\n${out}")
endif()

# The packaged (stripped) command-line program runs against the system's libraries.
execute_process(COMMAND ${root}/usr/bin/quorvel-gen --version
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "${PRODUCT_LINE}\n")
    message(FATAL_ERROR "packaged quorvel-gen --version: exit ${rc}, output '${out}' '${err}', "
                        "not '${PRODUCT_LINE}'")
endif()

# Every file that names the version names the project's.
string(REPLACE "." "\\." version_pattern "${VERSION}")
foreach(page quorvel quorvel-gen)
    execute_process(COMMAND gzip -dc ${root}/usr/share/man/man1/${page}.1.gz
        RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
    string(REGEX MATCH "\\.TH [^\n]*" title "${text}")
    if(NOT rc EQUAL 0 OR NOT title MATCHES " \"Quorvel ${version_pattern}\" ")
        message(FATAL_ERROR "man ${page}: its title '${title}' does not name Quorvel ${VERSION} ${err}")
    endif()
    string(FIND "${text}" "${PRODUCT_LINE}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "man ${page} does not say that --version prints '${PRODUCT_LINE}'")
    endif()
endforeach()
file(READ ${root}/usr/share/metainfo/${METAINFO_ID} metainfo)
string(REGEX MATCH "<release version=\"[^\"]*\"" release "${metainfo}")
if(NOT release STREQUAL "<release version=\"${VERSION}\"")
    message(FATAL_ERROR "the metainfo's latest release is '${release}', not version ${VERSION}")
endif()

# lintian judges the package as Debian's archive would. Its own exit status 2
# means it found a tag of the --fail-on levels.
find_program(LINTIAN lintian)
if(LINTIAN)
    set(suppress)
    if(LINTIAN_EXPLAINED)
        string(JOIN "," tags ${LINTIAN_EXPLAINED})
        set(suppress --suppress-tags ${tags})
    endif()
    execute_process(COMMAND ${LINTIAN} --fail-on error,warning --tag-display-limit 0 ${suppress} ${deb}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "lintian ${deb} (exit ${rc}):\n${out}${err}")
    endif()
    message(STATUS "lintian: no errors, no warnings but those explained")
else()
    message(STATUS "lintian is not installed (Debian package lintian): the package was not linted")
endif()
message(STATUS "${deb}: ${count} package, all expected files present")
