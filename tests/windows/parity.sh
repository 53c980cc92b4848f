#!/usr/bin/env bash
# quorvel-gen on Linux and quorvel-gen.exe under wine, run on the same table
# of invocations: standard output, standard error, the exit status and the
# files a row writes or updates must be the same, byte for byte.
#
#   tests/windows/parity.sh LINUX_GEN WINDOWS_GEN
#
# WINE names the loader (default: wine64, else wine). Without WINEPREFIX the
# runs get a wine prefix of their own, made and removed here. Exit status 0
# when every row agrees, 1 when one does not (each named, with both results),
# 2 on bad arguments.
set -euo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -f "$2" ]; then
    echo "usage: $0 LINUX_GEN WINDOWS_GEN" >&2
    exit 2
fi
linux_gen=$(realpath "$1")
windows_gen=$(realpath "$2")
if [ -z "${WINE:-}" ]; then
    if [ -x /usr/lib/wine/wine64 ]; then WINE=/usr/lib/wine/wine64; else WINE=wine; fi
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-parity.XXXXXX")
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$work/wineprefix
    own_prefix=1
fi
cleanup() {
    if [ -n "$own_prefix" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
export WINEDEBUG=-all LC_ALL=C.UTF-8
# The prefix and wine's services start here, their output to nowhere: a
# service started by a run below would hold that run's output open.
"$WINE" wineboot -i >/dev/null 2>&1 </dev/null || true

# The files the rows read, the same for both programs. 时钟 is CA B1 D6 D3 in
# GBK, 自动弱振 D7 D4 B6 AF C8 F5 D5 F1.
fixture=$work/fixture
mkdir -p "$fixture/sub" "$fixture/out"
printf 'OSC_Unit = 0x8F;\r\nT0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz\r\n' >"$fixture/固件 时钟.c"
printf 'OSC_Unit = 0x13;\t//PLL\xCA\xB1\xD6\xD3\xCE\xAA:24.576MHz;CPU\xCA\xB1\xD6\xD3\xCE\xAA:Fosc/8;\xD7\xD4\xB6\xAF\xC8\xF5\xD5\xF1' \
    >"$fixture/gbk.inc"
printf 'void Init(void)\r\n{\r\n\tOSC_Unit = 0x30;\t//PLL时钟为:20.48MHz;CPU时钟为:Fosc;自动弱振\r\n\tT0_Ctrl = 0x34;\t//own words\r\n\tT0 = 0xFFD7;\r\n}\r\n' \
    >"$fixture/初始化 init.c"
# A file marked read-only (on Windows, its read-only attribute): its folder
# takes new files, the file itself is not replaced.
printf 'INT_Ctrl = 0x0;\r\n' >"$fixture/只读.c"
chmod a-w "$fixture/只读.c"

# NAME | standard input (a printf format; "-" for none) | the arguments (shell words)
rows=$(cat <<'ROWS'
clock defaults|-|clock
clock sleeping, by its Chinese caption|-|clock --pll 3 --cpu '停止（睡眠状态）' --strong --sleep-stops
clock without comments|-|clock --pll 1 --cpu 0 --no-comments
timebase|-|timebase --tmb2 1 --tmb1 2
timer from 4096Hz|-|timer --source 4096Hz --freq 100
timer T1 from the PLL with PWM|-|timer --timer T1 --source Fosc/2 --pll 3 --freq 1000 --pwm 7
timer with a reload|-|timer --source 4096Hz --reload 0xFFD7 --no-comments
reload with its error|-|reload --source 4096Hz --freq 1000 --explain
adc defaults|-|adc
adc every control|-|adc --vref-out --vdd-ref --no-mic --agc --channel 3 --trigger 2 --current 3 --da0 1 --da1 3
interrupt|-|interrupt --enable FIQ_T0,FIQ_T1,IRQ6_TMB2
interrupt, nothing enabled|-|interrupt
two pages|-|clock -- timer --source 4096Hz --freq 100
GBK clock|-|--gbk clock
GBK timer|-|--gbk timer --source Fosc/2 --pll 3 --freq 1000 --pwm 7
header|-|header
GBK header|-|--gbk header
decode a report|T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz|decode
decode JSON|T0_Ctrl = 0x34;\r\nT0 = 0xFFD7;\t//T0频率设置为：100Hz|decode --json
decode commands|OSC_Unit = 0x8F;\r\nINT_Ctrl = 0x2;\r\n|decode --commands
decode after a Ctrl+Z|\x1A\r\nINT_Ctrl = 0x2;\r\n|decode --commands
decode a GBK report|OSC_Unit = 0x13;\r\n|--gbk decode -
decode a GBK file|-|decode --commands gbk.inc
decode a file named in Chinese|-|decode --json '固件 时钟.c'
output to a file|-|clock --pll 2 -o out/clock.inc
output to a file named in Chinese|-|--gbk timer --source 4096Hz --freq 100 -o 'out/定时器 T0.inc'
update a file named in Chinese in place|-|update '初始化 init.c' timer --source 4096Hz --freq 1000
update, the diff only|-|update '初始化 init.c' timer --source 4096Hz --freq 1000 --diff
update, keeping a backup|-|update --backup '初始化 init.c' clock --pll 4 -- timer --source 4096Hz --freq 100
update a GBK file, a page appended|-|update --append gbk.inc timer --source 4096Hz --freq 100
refused: update of a file that does not exist|-|update missing.c clock
refused: registers a page cannot set|T1 = 0xFFD7;\r\nDA_Ctrl = 0x7;\r\n|decode
refused: no assignment|int main(void) { return 0; }|decode --json
refused: a file that does not exist|-|decode '没有 这个.c'
refused: a folder|-|decode sub
refused: a wanted frequency in Chinese|-|timer --source 4096Hz --freq 一千赫
refused: PWM above 15|-|timer --pwm 16
refused: too low|-|reload --source 4096Hz --freq 0.05
refused: output into a folder that does not exist|-|clock -o missing/clock.inc
refused: output onto a folder|-|clock -o sub
refused: output onto a read-only file|-|interrupt -o 只读.c
refused: update of a read-only file|-|update 只读.c interrupt --enable FIQ_T0
usage: no command|-|
usage: unknown command|-|clocks
usage: a list index out of range|-|clock --pll 9
usage: an option of another page|-|timebase --no-comments
usage: JSON in GBK|INT_Ctrl = 0;|--gbk decode --json
usage: a quoted option value|-|interrupt --enable 'FIQ_T0 "x"'
help|-|--help
help of a command|-|timer --help
version|-|--version
ROWS
)

# Runs one row in `dir` and leaves stdout, stderr, status and the folder as
# the row left it in `dir`.result/.
run() {
    local dir=$1 input=$2
    shift 2
    rm -rf "$dir" "$dir.result"
    cp -r "$fixture" "$dir"
    mkdir "$dir.result"
    local status=0
    if [ "$input" = "-" ]; then
        (cd "$dir" && "$@" </dev/null >"$dir.result/stdout" 2>"$dir.result/stderr") || status=$?
    else
        # shellcheck disable=SC2059  # the input is a printf format by design
        printf "$input" >"$dir.input"
        (cd "$dir" && "$@" <"$dir.input" >"$dir.result/stdout" 2>"$dir.result/stderr") || status=$?
    fi
    echo "$status" >"$dir.result/status"
    cp -r "$dir" "$dir.result/files"
}

# Prints how the Windows run of a row differs from the Linux one.
show_difference() {
    for part in status stdout stderr; do
        if ! cmp -s "$work/linux.result/$part" "$work/windows.result/$part"; then
            echo "  $part, Linux:"
            od -c "$work/linux.result/$part" | head -8 | sed 's/^/    /'
            echo "  $part, Windows:"
            od -c "$work/windows.result/$part" | head -8 | sed 's/^/    /'
        fi
    done
    diff -r "$work/linux.result/files" "$work/windows.result/files" | sed 's/^/  files: /' || true
}

# quorvel-gen gives the same bytes at every run, but wine on a busy machine
# has once lost a run's standard error (the status was the same; the row
# agreed in every run before and since): a row whose Windows run differs is
# run again, and fails only when the difference comes again.
failed=0
count=0
while IFS='|' read -r name input words; do
    eval "args=($words)"
    run "$work/linux" "$input" "$linux_gen" "${args[@]}"
    run "$work/windows" "$input" "$WINE" "$windows_gen" "${args[@]}"
    count=$((count + 1))
    if diff -r "$work/linux.result" "$work/windows.result" >/dev/null; then
        continue
    fi
    first=$(show_difference)
    run "$work/windows" "$input" "$WINE" "$windows_gen" "${args[@]}"
    if diff -r "$work/linux.result" "$work/windows.result" >/dev/null; then
        echo "AGREED WHEN RUN AGAIN: $name: quorvel-gen $words; the first run under wine differed:"
        echo "$first"
        continue
    fi
    failed=$((failed + 1))
    echo "DIFFERS: $name: quorvel-gen $words"
    show_difference
done <<<"$rows"

echo "$((count - failed)) of $count invocations agree byte for byte"
[ "$failed" -eq 0 ]
