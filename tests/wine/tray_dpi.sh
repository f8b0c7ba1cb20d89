#!/usr/bin/env bash
# The tray icon at 150 % under Wine and an X server, through tests/fixtures/tray_demo.exe in a prefix whose
# display is set to 144 DPI (LogPixels): the host has the icon drawn at 24 pixels, the side of the
# notification area's icons at that scale, and never at the 16 of 100 %; the icon shows in Wine's tray window
# sharp, in the design's colours only (screenshot saved in the build tree beside the others). The same host at 96 DPI is tray_menu.sh's.
# Usage: tray_dpi.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start --display "$@"
demo="$build/tests/fixtures/tray_demo.exe"
require "$demo"

scenario_work traydpi "$build"
source "$here/lib/tray_common.sh"

# Wine reads the display's DPI from the user's desktop settings (older releases from the hardware profile)
# when a process starts; the session starts again so that the shell's taskbar, which the host asks, is made
# at 144 DPI too.
step "the display at 144 DPI"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
    /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
start_wine_session

out="$work/demo.out"
step "the icon drawn at 24 pixels"
wine "$demo" menu </dev/null >"$out" 2>"$work/demo.err" &
pid=$!
await 30 has_line "$out" ready || fail "no ready line: $(cat "$out" "$work/demo.err")"
await 10 has_line "$out" "icon 24" || fail "the icon was not drawn at 24 pixels: $(grep '^icon' "$out" || true)"
sizes=$(grep '^icon ' "$out" | sort -u)
expect_eq "icon drawn at other sides" "icon 24" "$sizes"
step "shown sharp in the tray"
await 20 tray_shown || fail "no Wine System Tray window"
import -window "$(tray_window)" "$shots/tray_icon_144dpi.png"
colours=$(convert "$shots/tray_icon_144dpi.png" -format %c histogram:info:)
grep -q 'srgb(255,209,0)' <<<"$colours" || fail "no gold in the tray icon: $colours"
grep -q 'srgb(40,30,10)' <<<"$colours" || fail "no dark brown in the tray icon: $colours"
# Drawn, not scaled: only the design's three colours beside the tray's background (a 32-pixel picture
# shrunk to 24 blends them at every edge), over 22 x 22 pixels (the ring's width at 24).
[ "$(wc -l <<<"$colours")" -eq 4 ] || fail "blended colours in the tray icon: $colours"
drawn=$(convert "$shots/tray_icon_144dpi.png" -trim -format '%wx%h' info:)
expect_eq "the pixels the icon covers" 22x22 "$drawn"
echo "tray DPI scenario passed"
