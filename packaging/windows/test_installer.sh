#!/usr/bin/env bash
# The Windows downloads under wine, as a user meets them: a silent install
# into a fresh wine prefix, the installed quorvel-gen.exe writing what the
# Linux build writes, the installed quorvel.exe opening its window with its
# text painted and generating code on a click, an install over it into
# another folder that replaces it, one more without /D that goes there, then
# a silent uninstall that leaves nothing behind; and the portable zip, which
# must hold the same files as the install and run from wherever it is
# unpacked.
#
#   test_installer.sh SETUP.exe ZIP VERSION LINUX-QUORVEL-GEN SCREENGRAB WORK-DIR
#
# SCREENGRAB is the Linux build's quorvel-screengrab; the window runs on the
# windows platform on a virtual X server (xvfb-run). WORK-DIR/window.png is
# the window after "生成程序" (docs/screenshots/windows.png).
set -euo pipefail
if [ "${1:-}" = --window ]; then
    mode=window
    shift
fi
[ $# -eq 6 ] || { echo "usage: test_installer.sh SETUP.exe ZIP VERSION LINUX-QUORVEL-GEN SCREENGRAB WORK-DIR" >&2; exit 2; }
setup=$1 zip=$2 version=$3 linux_gen=$4 grab=$5 work=$6
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
program_files="$WINEPREFIX/drive_c/Program Files/Quorvel"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvel.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel'

fail() {
    echo "test_installer: FAIL: $*" >&2
    exit 1
}

# The window part, on the virtual X server: waits for the window, looks for
# the page's text, clicks "生成程序" and looks for the code, opens the code
# area's menu with Shift+F10, clicks "退出".
if [ "${mode:-}" = window ]; then
    # Whatever happens, nothing of this prefix outlives the X server.
    trap 'wineserver -k 2>/dev/null || true' EXIT
    wine "C:\\Program Files\\Quorvel\\quorvel.exe" &
    title="^Quorvel v${version//./\\.}\$"
    # Searched again and again rather than with --sync: a window that wine
    # makes and destroys while xdotool looks at it ends that xdotool with
    # BadWindow.
    window=
    for _ in $(seq 360); do
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || fail "no window titled 'Quorvel v$version' appeared"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The main window's layout: the notebook takes 0.4 of the width less 2,
    # the toolbar starts 8 pixels right of it, the code area below the toolbar.
    toolbar=$((WIDTH * 4 / 10 - 2 + 8))
    note="8,200,$((toolbar - 24)),$((HEIGHT - 260))"              # the clock page's note
    code="$((toolbar + 6)),100,$((WIDTH - toolbar - 30)),$((HEIGHT - 140))"
    # ink_in NAME RECT: the dark pixels of RECT on a grab of the window.
    ink_in() {
        "$grab" "$window" "$work/grab.ppm" 2>/dev/null || return 1
        python3 "$here/ink.py" "$work/grab.ppm" "$1"
    }
    # poll COMMAND...: runs COMMAND every half second (up to 30 s) until it succeeds.
    poll() {
        for _ in $(seq 60); do
            "$@" && return 0
            sleep 0.5
        done
        return 1
    }
    # inked RECT: RECT holds ink, $n pixels of it.
    inked() {
        n=$(ink_in "$1" || echo 0)
        [ "$n" -gt 40 ]
    }
    # await RECT WHAT: polls the window until RECT holds ink.
    await() {
        poll inked "$1" && { echo "test_installer: $2: $n pixels of ink"; return 0; }
        cp "$work/grab.ppm" "$work/failed.ppm" 2>/dev/null || true
        fail "$2: no ink in $1 (last grab: $work/failed.ppm)"
    }
    await "$note" "the page's text is painted"
    before=$(ink_in "$code")
    [ "$before" -eq 0 ] || fail "the code area holds ink before anything was generated ($before pixels)"
    xdotool mousemove --window "$window" $((toolbar + 47)) 52 click 1   # 生成程序 (Button1)
    await "$code" "\"生成程序\" writes code into the code area"
    "$grab" "$window" "$work/window.png" 2>/dev/null
    # Shift+F10 in the code area opens its menu, a window of its own, which
    # Windows announces only as a context-menu message; Escape closes it.
    shown() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
    # windows_shown TEST: the count of windows shown passes TEST ("-gt 3").
    windows_shown() { [ "$(shown)" "$@" ]; }
    windows=$(shown)
    xdotool mousemove --window "$window" $((toolbar + 60)) 200 click 1
    xdotool key shift+F10
    poll windows_shown -gt "$windows" || fail "Shift+F10 in the code area opened no menu"
    echo "test_installer: Shift+F10 opens the code area's menu"
    xdotool key Escape
    poll windows_shown -eq "$windows" || fail "Escape left the code area's menu open"
    xdotool mousemove --window "$window" $((toolbar + 127)) 52 click 1  # 退出 (Button3)
    timeout 60 wineserver -w || fail "quorvel.exe still runs after \"退出\""
    wait
    exit 0
fi

rm -rf "$work"
mkdir -p "$work"
wineboot -i >/dev/null 2>&1
wineserver -w
# What the prefix holds before; the user's Temp folder is left out, where
# the uninstaller runs a copy of itself that Windows removes at the next start.
listing() {
    (cd "$WINEPREFIX/drive_c" && find . ! -path './users/*/Temp/*' | LC_ALL=C sort)
}
listing >"$work/before.txt"

wine "$setup" /S || fail "the silent install exited with status $?"
wineserver -w
for file in quorvel.exe quorvel-gen.exe uninstall.exe qt.conf README.txt platforms/qwindows.dll; do
    [ -f "$program_files/$file" ] || fail "the install holds no Program Files/Quorvel/$file"
done
[ -f "$start_menu" ] || fail "no Start-menu entry $start_menu"
# Its working folder, one of the link's UTF-16 strings after its length.
strings -el "$start_menu" | grep -qxE '.?C:\\Program Files\\Quorvel' ||
    fail "the Start-menu entry does not start in Program Files/Quorvel; its strings: $(strings -el "$start_menu" | tr '\n' ' ')"
registry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayName    REG_SZ    Quorvel" "DisplayVersion    REG_SZ    $version" \
             "UninstallString    REG_SZ    \"C:\\Program Files\\Quorvel\\uninstall.exe\""; do
    grep -qF "$value" <<<"$registry" || fail "Apps & features lacks '$value'; it holds: $registry"
done
echo "test_installer: installed into Program Files, Start menu and Apps & features"
(cd "$program_files" && find . -type f ! -name uninstall.exe | LC_ALL=C sort) >"$work/installed-files.txt"

# gen_matches_linux WINDOWS-PATH: quorvel-gen.exe there writes what the
# Linux build writes.
gen_matches_linux() {
    local gen=$1 command
    for command in "--version" "clock --pll 3 --strong" "interrupt --enable IRQ0_Fosc/1024,FIQ_T0" \
               "--gbk header"; do
        # shellcheck disable=SC2086
        "$linux_gen" $command >"$work/linux.out"
        # shellcheck disable=SC2086
        wine "$gen" $command >"$work/windows.out" || fail "$gen $command exited with status $?"
        cmp "$work/linux.out" "$work/windows.out" ||
            fail "$gen $command writes other bytes than the Linux build"
    done
    echo "test_installer: $gen writes what the Linux build writes"
}
gen_matches_linux "C:\\Program Files\\Quorvel\\quorvel-gen.exe"

# The wine processes started without a display (its desktop among them) end
# first, or the window would open on their display-less desktop.
wineserver -w
xvfb-run -a -s "-screen 0 1280x1024x24" "${BASH_SOURCE[0]}" --window "$@"
wineserver -w

# An install over the earlier one into another folder: the earlier one is
# uninstalled first, so that no copy stays that Apps & features no longer
# names; and the next install without /D goes where the last one went.
moved='C:\QuorvelMoved'
moved_files="$WINEPREFIX/drive_c/QuorvelMoved"
wine "$setup" /S "/D=$moved" || fail "the silent install into $moved exited with status $?"
wineserver -w
[ ! -e "$program_files" ] || fail "the install into $moved left the earlier one: $(cd "$program_files" && find . | tr '\n' ' ')"
[ -f "$moved_files/quorvel.exe" ] || fail "the install into $moved holds no quorvel.exe"
registry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
grep -qF "UninstallString    REG_SZ    \"$moved\\uninstall.exe\"" <<<"$registry" ||
    fail "Apps & features does not name the install in $moved; it holds: $registry"
wine "$setup" /S || fail "the silent install over the one in $moved exited with status $?"
wineserver -w
[ ! -e "$program_files" ] || fail "an install without /D went into Program Files, not into $moved"
[ -f "$moved_files/quorvel.exe" ] || fail "an install without /D left no quorvel.exe in $moved"
echo "test_installer: an install over an earlier one replaces it, in its folder unless /D names another"

wine "$moved\\uninstall.exe" /S || fail "the silent uninstall exited with status $?"
wineserver -w
if wine reg query "$key" >/dev/null 2>&1; then
    fail "the uninstall left its Apps & features entry"
fi
listing >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" || fail "the uninstall left the files above (+)"
echo "test_installer: the silent uninstall left no file and no Apps & features entry"

# The zip: one folder with what the installer installs (less its uninstaller).
portable="$WINEPREFIX/drive_c/portable"
mkdir -p "$portable"
(cd "$portable" && cmake -E tar xf "$zip")
folder=$(basename "$zip" .zip)
[ -d "$portable/$folder" ] || fail "the zip holds no folder $folder"
(cd "$portable/$folder" && find . -type f | LC_ALL=C sort) >"$work/zip.txt"
diff -u "$work/installed-files.txt" "$work/zip.txt" || fail "the zip holds other files than the install (+: only the zip)"
gen_matches_linux "C:\\portable\\$folder\\quorvel-gen.exe"
echo "test_installer: the zip holds the installed files and runs where it is unpacked"
echo "test_installer: passed"
