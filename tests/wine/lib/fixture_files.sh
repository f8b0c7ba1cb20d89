# Sourced by the scenarios that read JSON files or publish archives; defines functions only. JSON is read
# and archives are written by the test fixtures json_probe.exe and zip_writer.exe under Wine.
# Needs: $build, wine_env.sh sourced and a Wine session started.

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
