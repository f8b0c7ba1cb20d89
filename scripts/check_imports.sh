#!/usr/bin/env bash
# Fails when a Windows executable imports a DLL that does not ship with Windows 10/11. Wine carries DLLs that
# Windows lacks (zlib1.dll among them), so an exe that starts under Wine may not start on a player's PC: the
# import table is the proof.
# Usage: check_imports.sh EXE...
set -euo pipefail
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}

# DLLs of a plain Windows 10/11 installation that the program and its test tools may use (lower case).
allowed=" wintrust.dll kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll comctl32.dll
 winhttp.dll bcrypt.dll crypt32.dll ws2_32.dll msvcrt.dll ntdll.dll shlwapi.dll version.dll userenv.dll "
allowed+="wtsapi32.dll "

status=0
for exe in "$@"; do
    dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | tr -d '\r')
    [ -n "$dlls" ] || { echo "check_imports: no import table read from $exe" >&2; status=1; continue; }
    for dll in $dlls; do
        if [[ "$dll" == api-ms-win-* ]]; then
            continue # API sets resolve to system DLLs on every Windows 10/11
        fi
        if [[ "$allowed" != *" $dll "* ]]; then
            echo "check_imports: $(basename "$exe") imports $dll, which Windows does not ship" >&2
            status=1
        fi
    done
    echo "$(basename "$exe"): $(echo $dlls)"
done
exit $status
