#!/usr/bin/env bash
# TolvarinApp.exe under Wine: start line in app.log under a Unicode profile path, -once on an empty machine,
# option errors and help. Usage: startup.sh <TolvarinApp.exe> <build dir>
source "$(dirname "$0")/lib/scenario.sh"
scenario_start "$@"

scenario_work startup "$build"


# Wine takes APPDATA from the profile; point it into a folder named after a user with accents and a
# typographic apostrophe.
profile="$work/Hélène O’Brien/AppData/Roaming"
mkdir -p "$profile"
wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$(to_windows_path "$profile")" /f >/dev/null

cd "$work"
status=0
wine "$exe" -once >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 0 ] || fail "-once exited with $status"
log="$profile/Tolvarin/app.log"
[ -f "$log" ] || fail "no app.log in the Unicode profile: $(find "$work" -name app.log)"
grep -Eq '^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} Tolvarin app 0\.4\.4 démarrée$' "$log" ||
    fail "start line missing: $(cat "$log")"
if grep -q '^client' "$work/out.txt"; then fail "client line printed with no game installed"; fi
if grep -q $'\r' "$work/out.txt"; then fail "standard output carries CR LF"; fi
[ ! -d "$work/HÃ©lÃ¨ne O’Brien" ] || fail "path went through the ANSI code page"

status=0
wine "$exe" -bogus >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "-bogus exited with $status"
grep -q 'flag provided but not defined: -bogus' "$work/err.txt" || fail "no error line: $(cat "$work/err.txt")"
grep -q 'une synchro puis quitter' "$work/err.txt" || fail "no usage on standard error"
grep -q "adresse de l'API" "$work/err.txt" || fail "usage lacks -api"

status=0
wine "$exe" -h >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 0 ] || fail "-h exited with $status"
grep -q 'une synchro puis quitter' "$work/err.txt" || fail "-h printed no usage"
echo "startup scenario passed"
