# Sourced by lib/scenario.sh; defines functions only: the files a scenario puts in place and reads back. JSON
# is read and archives are written by the test fixtures json_probe.exe and zip_writer.exe under Wine; game
# trees, releases as the service and GitHub publish them, and files held by another program (hold_file.exe).
# Needs: $build, $work, wine_env.sh sourced and a Wine session started.

# json_value FILE POINTER [OPTION...]: the value at the JSON pointer POINTER of FILE, as compact JSON (options
# of json_probe.exe: --line N, --text, --each). Fails when FILE is not JSON or POINTER names nothing.
json_value() {
    local file=$1 pointer=$2
    shift 2
    wine "$build/tests/fixtures/json_probe.exe" "$@" "$(to_windows_path "$file")" "$pointer" </dev/null
}

# json_string TEXT: TEXT as a JSON string, written as json_value writes it.
json_string() {
    local s=${1//\\/\\\\}
    s=${s//\"/\\\"}
    s=${s//$'\n'/\\n}
    s=${s//$'\r'/\\r}
    s=${s//$'\t'/\\t}
    printf '"%s"' "$s"
}

# zip_file ZIP NAME=CONTENT...: an archive with one deflated entry a pair, named exactly as given.
zip_file() {
    local zip=$1
    shift
    mkdir -p "$(dirname "$zip")"
    wine "$build/tests/fixtures/zip_writer.exe" "$(to_windows_path "$zip")" "$@" </dev/null ||
        fail "zip_writer could not write $zip"
}

file_digest() { sha256sum "$1" | cut -d' ' -f1; }
file_size() { wc -c <"$1" | tr -d ' '; }

# publish_addon ROOT VERSION NAME=CONTENT...: the guide addon release VERSION under ROOT, as the service
# publishes it: Tolvarin.zip with the entries given and addon.json naming its digest and size.
publish_addon() {
    local root=$1 version=$2
    shift 2
    zip_file "$root/Tolvarin.zip" "$@"
    printf '{"version": "%s", "sha256": "%s", "size": %s}' "$version" "$(file_digest "$root/Tolvarin.zip")" \
        "$(file_size "$root/Tolvarin.zip")" >"$root/addon.json"
}

# bundle_releases ROOT ASSET TAG [URL_TAG [BEFORE]]: releases.json under ROOT, as GitHub lists the Questie
# bundle: the release TAG with the one asset ROOT/ASSET (its size and digest), downloaded through URL_TAG
# (default "bundle"); BEFORE, JSON objects and a comma, listed ahead of it.
bundle_releases() {
    local root=$1 asset=$2 tag=$3 url_tag=${4:-bundle} before=${5:-}
    printf '[%s{"tag_name": "%s", "draft": false, "prerelease": false, "assets": [{"name": "%s", "size": %s, "digest": "sha256:%s", "browser_download_url": "{{base}}/Questie/Questie/releases/download/%s/%s"}]}]' \
        "$before" "$tag" "$asset" "$(file_size "$root/$asset")" "$(file_digest "$root/$asset")" "$url_tag" "$asset" \
        >"$root/releases.json"
}

# publish_guide VERSION NAME=CONTENT...: the guide addon release VERSION in the service's folder
# ($work/service): its TOC naming VERSION and the entries given.
publish_guide() {
    local version=$1
    shift
    publish_addon "$work/service" "$version" "Tolvarin/Tolvarin.toc=## Version: $version"$'\n' "$@"
}

# game_root ROOT [PRODUCT [BUILD]]: ROOT is a game's install root: its .build.info names one product, by
# default the forever one (wow_anniversary, 1.60.0.62000).
game_root() {
    put "$1/.build.info" "Branch!STRING:0|Product!STRING:0|Version!STRING:0"$'\n'"eu|${2:-wow_anniversary}|${3:-1.60.0.62000}"$'\n'
}

# game_client CLIENT [FLAVOR [GUIDE]]: CLIENT is a client folder: its .flavor.info names FLAVOR (by default
# wow_anniversary), with the guide addon at version GUIDE when given.
game_client() {
    put "$1/.flavor.info" "[Flavor]"$'\n'"${2:-wow_anniversary}"$'\n'
    [ -z "${3:-}" ] || put "$1/Interface/AddOns/Tolvarin/Tolvarin.toc" "## Version: $3"$'\n'
}

# saved_variables CLIENT CONTENT: the guide's saved variables of the account ACC in CLIENT, a minute old (past
# the settle time of a file being written); sets $saved to its path.
saved_variables() {
    saved="$1/WTF/Account/ACC/SavedVariables/Tolvarin.lua"
    put "$saved" "$2"
    touch -d '-1 minute' "$saved"
}

# data_folder FOLDER [WOW_DIR]: the session's APPDATA is FOLDER; with WOW_DIR, the program's state there names
# that game root (as the program writes it, with forward slashes).
data_folder() {
    wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$(to_windows_path "$1")" /f >/dev/null
    [ -z "${2:-}" ] || put "$1/Tolvarin/state.json" "{\"wowDir\": \"$(to_windows_path "$2" | tr '\\' '/')\"}"
}

# json_strings TEXT...: each TEXT as a JSON string, one a line (as json_value --each writes an array).
json_strings() {
    local text
    for text in "$@"; do
        json_string "$text"
        printf '\n'
    done
}

# set_member FILE KEY VALUE: the member KEY of the JSON object in FILE, written as the program writes its
# state (one member a line, "{" alone on the first), set to VALUE (JSON text), or added when missing.
set_member() {
    local file=$1 key=$2 value=$3
    if grep -q "^ \"$key\": " "$file"; then
        sed -i "s|^ \"$key\": [^,]*\(,\?\)\$| \"$key\": $value\1|" "$file"
    else
        sed -i "1s|^{\$|{\n \"$key\": $value,|" "$file"
    fi
    [ "$(json_value "$file" "/$key")" = "$value" ] || fail "$key not set to $value in $file: $(cat "$file")"
}

# hold FILE MILLISECONDS [AFTER]: hold_file.exe holds FILE without sharing deletion; it lets go MILLISECONDS
# after it holds it, or with AFTER, MILLISECONDS after AFTER appears. Returns once it holds it, with its
# process id in $holder and its output in $work/hold.out.
hold() {
    rm -f "$work/held"
    wine "$build/tests/fixtures/hold_file.exe" "$(to_windows_path "$1")" "$2" "$(to_windows_path "$work/held")" \
        ${3:+"$(to_windows_path "$3")"} </dev/null >"$work/hold.out" 2>&1 &
    holder=$!
    for _ in $(seq 400); do
        [ -e "$work/held" ] && return 0
        process_ended "$holder" && break
        sleep 0.05
    done
    fail "hold_file.exe did not hold $1: $(cat "$work/hold.out")"
}

# released: the holder of hold ended with 0 after letting its file go.
released() {
    wait "$holder" || fail "hold_file.exe failed: $(cat "$work/hold.out")"
    grep -q released "$work/hold.out" || fail "hold_file.exe did not release: $(cat "$work/hold.out")"
}
