#!/bin/sh
# The real quorvel as a user starts it.
#  - Its own options print and end without a display: with QT_QPA_PLATFORM=xcb
#    and no DISPLAY, anything that made a window would fail instead.
#  - The manual page lists every option the help lists.
#  - On a virtual X server with no session bus (DBUS_SESSION_BUS_ADDRESS
#    unset, an empty XDG_RUNTIME_DIR), the window's X11 class is the desktop
#    entry's StartupWMClass, and no dbus-launch is started: a stand-in first
#    on PATH, where libdbus looks for it, notes every start.
# Usage: start.sh QUORVEL X11_CLOSE_WINDOW VERSION MANUAL_PAGE DESKTOP_ENTRY
set -u
quorvel=$1
close_window=$2
version=$3
manual=$4
desktop=$5
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Rows: arguments | what standard output must be ("help": the help text).
help=
while IFS='|' read -r arguments expected; do
    # shellcheck disable=SC2086 # the arguments are words
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$quorvel" $arguments >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "quorvel $arguments: exit status $status: $(cat "$work/err")"
    [ -s "$work/err" ] && fail "quorvel $arguments wrote to stderr: $(cat "$work/err")"
    if [ "$expected" = help ]; then
        head -n 1 "$work/out" | grep -q '^Usage: quorvel ' || fail "quorvel $arguments: no usage line: $(cat "$work/out")"
        [ -z "$help" ] && help=$(cat "$work/out")
        [ "$(cat "$work/out")" = "$help" ] || fail "quorvel $arguments: another help text"
    else
        [ "$(cat "$work/out")" = "$expected" ] || fail "quorvel $arguments: \"$(cat "$work/out")\", not \"$expected\""
    fi
done <<ROWS
--help|help
-h|help
-style Fusion --help|help
--version|Quorvel v$version
--version --help|Quorvel v$version
ROWS

# A help that cannot be written is a failure that says so.
if [ -w /dev/full ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$quorvel" --help >/dev/full 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "quorvel --help >/dev/full: exit status $status, not 1"
    grep -qx 'quorvel: cannot write to standard output' "$work/err" ||
        fail "quorvel --help >/dev/full: \"$(cat "$work/err")\" on standard error"
fi

# Every option of the help (its lines "  -h, --help   ...") in the manual page.
options=$(printf '%s\n' "$help" | sed -n 's/^ \{2,\}\(-[^ ]*\(, -[^ ]*\)\{0,1\}\)  .*/\1/p' | tr ',' ' ')
[ -n "$options" ] || fail "the help lists no option"
for option in $options; do
    grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$manual" || fail "$manual does not list $option"
done

# The window, with no session bus and a dbus-launch that notes its starts.
mkdir -p "$work/bin" "$work/runtime"
chmod 700 "$work/runtime"
cat >"$work/bin/dbus-launch" <<STANDIN
#!/bin/sh
echo "\$*" >>"$work/launched"
exit 1
STANDIN
chmod +x "$work/bin/dbus-launch"
if ! command -v xvfb-run >/dev/null 2>&1; then
    fail "xvfb-run is missing: install the xvfb and xauth packages"
fi
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$startup_class" ] || fail "$desktop has no StartupWMClass"
# Each run on the virtual X server writes its status into a file: what
# xvfb-run itself returns also says whether it could remove its own
# temporary folder afterwards (status 5 on a busy machine), which is none of
# the program's business. No such file: the server did not start.
status_of() {
    if [ -s "$work/status" ]; then
        cat "$work/status"
    else
        echo "none (xvfb-run's status $1)"
    fi
    rm -f "$work/status"
}
# Qt's own theme, and GTK's (through GLib, which looks for a bus of its own).
for theme in none gtk3; do
    env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/runtime" PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb \
        QT_QPA_PLATFORMTHEME="$theme" xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
            "$1" &
            pid=$!
            if ! "$2" "Quorvel v$3" 30 >"$4"; then
                kill "$pid"
            fi
            wait "$pid"
            echo $? >"$5"
        ' start "$quorvel" "$close_window" "$version" "$work/found" "$work/status"
    status=$(status_of $?)
    [ "$status" = 0 ] || fail "the window, theme $theme: exit status $status"
    cat "$work/found"
    wm_class=$(sed -n 's/.*, class "\(.*\)"$/\1/p' "$work/found")
    [ "$wm_class" = "$startup_class" ] || fail "the window's class is \"$wm_class\", the desktop entry's \"$startup_class\""
    [ -e "$work/launched" ] && fail "theme $theme: dbus-launch was started: $(cat "$work/launched")"
    rm -f "$work/launched" "$work/found"
done

# A C file named on the command line is opened once the window is up: the
# title names it (the box that tells what was set keeps the window from
# closing, so the program is ended here). Two files are refused before any
# window is made.
printf 'OSC_Unit = 0x33;\r\nINT_Ctrl = 0x2000;\r\n' >"$work/固件.c"
(cd "$work" && env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
        "$1" "$2" &
        pid=$!
        "$3" "Quorvel v$4 - $2" 30 >/dev/null
        found=$?
        kill "$pid"
        wait "$pid"
        echo "$found" >"$5"
    ' start "$quorvel" "固件.c" "$close_window" "$version" "$work/status")
status=$(status_of $?)
[ "$status" = 0 ] || fail "quorvel 固件.c: no window titled \"Quorvel v$version - 固件.c\" ($status)"
# (timeout: a window made all the same would wait for the user.)
env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
        timeout 30 "$1" "$(printf "a\033[31m\r")" b.c >"$2/out" 2>"$2/err"
        echo $? >"$2/status"
    ' start "$quorvel" "$work"
status=$(status_of $?)
[ "$status" = 2 ] || fail "quorvel a.c b.c: exit status $status, not 2"
# The names as typed, a control character in one shown as an escape.
grep -qx 'quorvel: one file at a time, not 2: a\\x1B\[31m\\r, b.c' "$work/err" ||
    fail "quorvel a.c b.c: \"$(cat -v "$work/err")\" on standard error"

[ "$failures" -eq 0 ] && echo "all passed"
[ "$failures" -eq 0 ]
