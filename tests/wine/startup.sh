#!/usr/bin/env bash
# TolvarinApp.exe under Wine: start line in app.log under a Unicode profile path, -once on an empty machine,
# option errors and help. Usage: startup.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"; scenario_start "$@"

scenario_work startup "$build"


# Wine takes APPDATA from the profile; point it into a folder named after a user with accents and a
# typographic apostrophe.
profile="$work/Hélène O’Brien/AppData/Roaming"
mkdir -p "$profile"
wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$(to_windows_path "$profile")" /f >/dev/null

app_log="$profile/Tolvarin/app.log"

step "-once on an empty machine"
cd "$work"
status=0
wine "$exe" -once >"$work/out.txt" 2>"$work/err.txt" || status=$?
expect_status "-once" 0 "$status"
[ -f "$app_log" ] || fail "no app.log in the Unicode profile: $(find "$work" -name app.log)"
expect_match "$app_log" '^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} Tolvarin app 0\.4\.4 démarrée$' \
    "start line"
if grep -q '^client' "$work/out.txt"; then fail "client line printed with no game installed"; fi
expect_not_in "$work/out.txt" $'\r' "standard output carries no CR LF"
expect_no_file "$work/HÃ©lÃ¨ne O’Brien" "no path through the ANSI code page"

step "option errors"
status=0
wine "$exe" -bogus >"$work/out.txt" 2>"$work/err.txt" || status=$?
expect_status "-bogus" 2 "$status"
expect_in "$work/err.txt" 'flag provided but not defined: -bogus' "error line"
expect_in "$work/err.txt" 'une synchro puis quitter' "usage on standard error"
expect_in "$work/err.txt" "adresse de l'API" "usage names -api"

step "help"
status=0
wine "$exe" -h >"$work/out.txt" 2>"$work/err.txt" || status=$?
expect_status "-h" 0 "$status"
expect_in "$work/err.txt" 'une synchro puis quitter' "-h prints the usage"
echo "startup scenario passed"
