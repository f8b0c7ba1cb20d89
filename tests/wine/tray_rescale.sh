#!/usr/bin/env bash
# The tray icon after a change of scale under Wine and an X server, through tests/fixtures/tray_demo.exe:
# the host draws the icon at 16 pixels at 100 %; the display is set to 144 DPI (LogPixels) and, with the
# taskbar at that scale, WM_SETTINGCHANGE is broadcast; the host has the icon drawn again at 24 pixels, once,
# while the broadcast is handled. A hidden window is not always sent WM_DPICHANGED: the settings change is
# what tells it. Under Wine a process keeps the DPI it started with, so the taskbar at the new scale is
# tray_demo.exe's stand-in (its "taskbar" mode), made after the change; the shell's own stays at 96. While
# the stand-in is there the host hands its icon to it, so the picture in Wine's tray is not looked at here
# (tray_dpi.sh looks at it at 144 DPI).
# Usage: tray_rescale.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
demo="$build/tests/fixtures/tray_demo.exe"
require "$demo"

scenario_work trayrescale "$build"
source "$here/lib/tray_common.sh"

out="$work/demo.out"
has_line() { grep -qxF -- "$1" "$out"; }
step "the icon drawn at 16 pixels at 96 DPI"
wine "$demo" menu </dev/null >"$out" 2>"$work/demo.err" &
pid=$!
await 30 has_line ready || fail "no ready line: $(cat "$out" "$work/demo.err")"
await 10 has_line "icon 16" || fail "the icon was not drawn at 16 pixels: $(grep '^icon' "$out" || true)"
await 20 tray_shown || fail "no Wine System Tray window"
icons() { sed -n '/^icon /p' "$out" | tr -d '\r'; }
expect_eq "icon drawn before the change" "icon 16" "$(icons | sort -u)"
before=$(icons | wc -l)

step "the display at 144 DPI and a settings change"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
    /t REG_DWORD /d 144 /f >/dev/null 2>&1
taskbar=$(wine "$demo" taskbar </dev/null 2>&1 | tr -d '\r') || fail "tray_demo taskbar: $taskbar"
expect_eq "the taskbar's DPI when the change is broadcast" "taskbar 144" "$taskbar"
# The broadcast has returned: every window has handled it.
expect_eq "icon drawings after the change" "icon 24" "$(icons | tail -n +$((before + 1)))"
kill -0 "$pid" 2>/dev/null || fail "the demo ended"
echo "tray rescale scenario passed"
