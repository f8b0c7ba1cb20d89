# Sourced by the scenarios that drive the program's tray icon and menu on the X display: the tray window,
# clicks on the icon and the menu's items, message boxes read through box_reader.exe, the autostart item's
# Run value. Needs: lib/scenario.sh sourced, $work, $fixtures, a prefix with its session started ($exe for
# run_on).

tray_window() { xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -n 1; }
tray_shown() { [ -n "$(tray_window)" ]; }
tray_gone() { [ -z "$(tray_window)" ]; }
# The X windows shown, one id a line, sorted. A window that another program is closing may still be listed
# for a moment, so new windows are told by their ids, never by a count.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
new_windows() { comm -13 <(printf '%s\n' "$1") <(visible_windows) | grep -q .; }
no_new_windows() { ! new_windows "$1"; }

# right_click: on the icon (the tray window's first slot).
right_click() {
    local window height
    window=$(tray_window)
    height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
    xdotool mousemove --window "$window" $((height / 2)) $((height / 2)) click 3
}

# measure_menu: the menu of another process cannot be read back, so its item positions are measured once on
# tray_demo.exe (which reports its own menu's item rectangles), opened from the same place as the program's
# will be. Sets $menu_left, $first_top, $text_height and $separator_height.
measure_menu() {
    local out="$work/demo.out" demo quit_line
    wine "$fixtures/tray_demo.exe" menu </dev/null >"$out" 2>"$work/demo.err" &
    demo=$!
    await 30 has_line "$out" ready || fail "tray_demo did not start: $(cat "$work/demo.err")"
    await 20 tray_shown || fail "no Wine System Tray window"
    right_click
    await 10 has_line "$out" "menu 1 end" || fail "the demo's menu did not open: $(cat "$out")"
    # item lines: menu 1 item <position> <flags> <left> <top> <right> <bottom> <text>
    read -r menu_left first_top text_height < <(awk '$1 == "menu" && $2 == 1 && $3 == "item" && $4 == 0 {
        print $6, $7, $9 - $7 }' "$out")
    separator_height=$(awk '$1 == "menu" && $2 == 1 && $3 == "item" && $5 == "s" { print $9 - $7; exit }' "$out")
    [ -n "$separator_height" ] && [ "$text_height" -gt 0 ] || fail "menu measures: $(cat "$out")"
    quit_line=$(awk '$1 == "menu" && $2 == 1 && $3 == "item" && $NF == "Quit" { print ($7 + $9) / 2; exit }' "$out")
    xdotool mousemove $((menu_left + 20)) "${quit_line%.*}" click 1
    await 10 process_ended "$demo" || fail "the demo did not end"
    await 10 tray_gone || fail "the demo's icon stayed"
}

# menu_titles STATE_FILE: the program's items, from its state (the retry item only while Questie is missing);
# "-" is a separator. Sets $titles.
menu_titles() {
    titles=(header upload route addon)
    grep -qF '"questieMissing": true' "$1" && titles+=(retry)
    titles+=(questie - sync website showlog autostart - quit)
}

# item_line NAME: the vertical middle of the item on screen.
item_line() {
    local y=$first_top t
    for t in "${titles[@]}"; do
        if [ "$t" = "$1" ]; then
            echo $((y + text_height / 2))
            return
        fi
        if [ "$t" = - ]; then y=$((y + separator_height)); else y=$((y + text_height)); fi
    done
    fail "no item $1"
}

# open_menu: a right click on the icon, until the menu shows. A click that lands while the icon is still
# being added, or while the program's window is busy with another message, is lost: it is tried up to three
# times. Sets $windows_before.
open_menu() {
    local attempt
    windows_before=$(visible_windows)
    for attempt in 1 2 3; do
        right_click
        await 10 new_windows "$windows_before" && return 0
    done
    fail "the menu did not open"
}

# close_menu: Escape, then a click away from it.
close_menu() {
    xdotool key Escape
    xdotool mousemove 900 700 click 1
    await 10 no_new_windows "$windows_before" || fail "the menu did not close"
}

# choose NAME: opens the menu and clicks the item.
choose() {
    open_menu
    xdotool mousemove $((menu_left + 20)) "$(item_line "$1")" click 1
    await 10 no_new_windows "$windows_before" || fail "the menu did not close after $1"
}

# choose_until ITEM SECONDS COMMAND...: clicks the item until COMMAND holds. A click that lands while the
# menu loop is still refreshing after the previous action is lost; the item's effect tells.
choose_until() {
    local item=$1 seconds=$2 attempt
    shift 2
    for attempt in 1 2 3; do
        choose "$item"
        await "$seconds" "$@" && return 0
    done
    fail "$item had no effect"
}

# run_on / run_off: the current user's Run value of the program names the exe under test ($exe), quoted, or
# is absent: the menu's autostart item ticked or unticked.
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_on() { wine reg query "$run_key" /v Tolvarin 2>/dev/null | grep -qF "\"$(to_windows_path "$exe")\""; }
run_off() { ! wine reg query "$run_key" /v Tolvarin >/dev/null 2>&1; }

# boxes [close|yes|no [TITLE]]: the message boxes shown, one "title<TAB>text" line each (close: and close
# them with OK; yes, no: and answer them).
boxes() { wine "$fixtures/box_reader.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
has_box() { boxes | grep -q "^$1	"; }
no_box() { [ -z "$(boxes)" ]; }

# screenshot NAME [TITLE]: the whole screen, or only the visible window titled TITLE (a pattern), into
# $shots/NAME.png.
screenshot() {
    local window=root
    mkdir -p "$shots"
    if [ -n "${2:-}" ]; then
        window=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1)
        [ -n "$window" ] || fail "no window titled $2 to take"
    fi
    import -window "$window" "$shots/$1.png"
}

# balloons: the notification balloons on screen, one "<left> <top> <right> <bottom> <text>" line each (read by
# tray_demo.exe, from Wine's tray window too).
balloons() { wine "$fixtures/tray_demo.exe" balloons </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/^balloon //p'; }
# has_balloon TEXT: a balloon shows exactly TEXT.
has_balloon() { balloons | cut -d' ' -f5- | grep -qxF -- "$1"; }
no_balloon() { [ -z "$(balloons)" ]; }

# screenshot_balloon NAME TEXT: the balloon showing TEXT, cut from the screen, into $shots/NAME.png.
screenshot_balloon() {
    local left top right bottom
    read -r left top right bottom < <(balloons | awk -v text="$2" '{ t = $0; for (i = 0; i < 4; i++) sub(/^[^ ]+ /, "", t) }
        t == text { print $1, $2, $3, $4; exit }') || true
    [ -n "${bottom:-}" ] || fail "no balloon showing: $2"
    mkdir -p "$shots"
    import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$shots/$1.png"
}
