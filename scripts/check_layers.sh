#!/usr/bin/env bash
# Fails when a file of app/ includes a header of a layer above its own.
# The order is the one written in app/CMakeLists.txt (TOLVARIN_LAYERS, top first).
set -euo pipefail
cd "$(dirname "$0")/.."

read -r -a layers < <(sed -n 's/^set(TOLVARIN_LAYERS \([a-z ]*\))$/\1/p' app/CMakeLists.txt)
[ ${#layers[@]} -gt 0 ] || { echo "check_layers: no layer order in app/CMakeLists.txt" >&2; exit 1; }

# Rank: higher is further up.
declare -A rank
level=${#layers[@]}
for layer in "${layers[@]}"; do
    rank[$layer]=$level
    level=$((level - 1))
done

status=0
while IFS= read -r -d '' file; do
    own=${file#app/}
    own=${own%%/*}
    [ -n "${rank[$own]:-}" ] || continue
    while IFS= read -r target; do
        other=${target%%/*}
        [ -n "${rank[$other]:-}" ] || continue
        if [ "$other" != "$own" ] && [ "${rank[$other]}" -ge "${rank[$own]}" ]; then
            echo "check_layers: $file includes $target: $other is not below $own" >&2
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find app \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
exit $status
