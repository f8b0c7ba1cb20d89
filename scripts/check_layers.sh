#!/usr/bin/env bash
# Fails when a file of app/ includes a header of a layer above its own, when a file of app/platform includes a
# header of a room above its own, or when a layer's CMake links differ from the layers it includes.
# The orders are the ones written in app/CMakeLists.txt (TOLVARIN_LAYERS and TOLVARIN_PLATFORM_ROOMS, top
# first), and so are the links (the tolvarin_layer lines).
set -euo pipefail
cd "$(dirname "$0")/.."

read -r -a layers < <(sed -n 's/^set(TOLVARIN_LAYERS \([a-z ]*\))$/\1/p' app/CMakeLists.txt)
[ ${#layers[@]} -gt 0 ] || { echo "check_layers: no layer order in app/CMakeLists.txt" >&2; exit 1; }
read -r -a rooms < <(sed -n 's/^set(TOLVARIN_PLATFORM_ROOMS \([a-z ]*\))$/\1/p' app/CMakeLists.txt)
[ ${#rooms[@]} -gt 0 ] || { echo "check_layers: no room order in app/CMakeLists.txt" >&2; exit 1; }

# Rank: higher is further up.
declare -A rank room_rank
level=${#layers[@]}
for layer in "${layers[@]}"; do
    rank[$layer]=$level
    level=$((level - 1))
done
level=${#rooms[@]}
for room in "${rooms[@]}"; do
    room_rank[$room]=$level
    level=$((level - 1))
done

status=0
# The layers each layer includes, as "layer other" lines.
includes=$(mktemp)
trap 'rm -f "$includes"' EXIT
while IFS= read -r -d '' file; do
    own=${file#app/}
    own=${own%%/*}
    [ -n "${rank[$own]:-}" ] || continue
    own_room=
    if [ "$own" = platform ]; then
        own_room=${file#app/platform/}
        own_room=${own_room%%/*}
        if [ -z "${room_rank[$own_room]:-}" ]; then
            echo "check_layers: $file is in no room of TOLVARIN_PLATFORM_ROOMS" >&2
            status=1
            own_room=
        fi
    fi
    while IFS= read -r target; do
        other=${target%%/*}
        [ -n "${rank[$other]:-}" ] || continue
        if [ "$other" != "$own" ] && [ "${rank[$other]}" -ge "${rank[$own]}" ]; then
            echo "check_layers: $file includes $target: $other is not below $own" >&2
            status=1
        fi
        [ "$other" = "$own" ] || echo "$own $other" >>"$includes"
        if [ -n "$own_room" ] && [ "$other" = platform ]; then
            room=${target#platform/}
            room=${room%%/*}
            if [ -z "${room_rank[$room]:-}" ] || [ "${room_rank[$room]}" -gt "${room_rank[$own_room]}" ]; then
                echo "check_layers: $file includes $target: room $room is not below $own_room" >&2
                status=1
            fi
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find app \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) -print0 | sort -z)

# Each layer links the layers it includes, no more and no fewer.
for layer in "${layers[@]}"; do
    linked=$(awk -v start="tolvarin_layer($layer" '
            index($0, start " ") == 1 || index($0, start ")") == 1 { on = 1 }
            on { print; if (index($0, ")")) exit }' app/CMakeLists.txt |
        { grep -o 'tolvarin_[a-z]*' || true; } | sed 's/^tolvarin_//' | { grep -vx -e layer -e "$layer" || true; } |
        sort -u | tr '\n' ' ')
    included=$( (grep "^$layer " "$includes" || true) | cut -d' ' -f2 | sort -u | tr '\n' ' ')
    if [ "$linked" != "$included" ]; then
        echo "check_layers: $layer links [${linked% }] but includes [${included% }] (app/CMakeLists.txt)" >&2
        status=1
    fi
done
exit $status
