#!/usr/bin/env bash
# Writes a folder of sample files for the local test service (tools/testservice):
#   Live.lua + manifest.json       route data and its manifest (today's date, digest, size)
#   Tolvarin.zip + addon.json      a guide addon release (version 1.2.0)
#   TolvarinApp.exe + app.json     a published program at the running version (so no self-update happens)
#   releases.json + Questie-*.zip  the GitHub stand-in: a Questie bundle release and its asset
# Usage: make_sample_data.sh OUT_DIR
set -euo pipefail
out=${1:?usage: make_sample_data.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

digest() { sha256sum "$1" | cut -d' ' -f1; }
size() { wc -c < "$1" | tr -d ' '; }

# Route data.
cat > "$out/Live.lua" <<'LUA'
-- Données de route Tolvarin (exemple)
local _, ns = ...
ns.live = {
  { zone = "Elwynn Forest", steps = { "Accepter : A Threat Within", "Tuer 10 loups", "Rendre la quête" } },
  { zone = "Westfall", steps = { "Accepter : The Defias Brotherhood", "Aller à Sentinel Hill" } },
}
LUA
cat > "$out/manifest.json" <<JSON
{"date": "$(date +%F)", "files": {"Live.lua": {"sha256": "$(digest "$out/Live.lua")", "size": $(size "$out/Live.lua")}}}
JSON

# A guide addon release: the Tolvarin folder with its TOC and its Data folder.
mkdir -p "$stage/addon/Tolvarin/Data"
printf '## Interface: 11507\n## Title: Tolvarin\n## Version: 1.2.0\n\nTolvarin.lua\n' > "$stage/addon/Tolvarin/Tolvarin.toc"
printf -- '-- Tolvarin guide (exemple)\n' > "$stage/addon/Tolvarin/Tolvarin.lua"
rm -f "$out/Tolvarin.zip"
(cd "$stage/addon" && zip -q -r -X "$out/Tolvarin.zip" Tolvarin)
cat > "$out/addon.json" <<JSON
{"version": "1.2.0", "sha256": "$(digest "$out/Tolvarin.zip")", "size": $(size "$out/Tolvarin.zip")}
JSON

# The published program, at the version that runs (0.4.4): nothing to update.
printf 'MZ sample executable, not a program\n' > "$out/TolvarinApp.exe"
cat > "$out/app.json" <<JSON
{"version": "0.4.4", "sha256": "$(digest "$out/TolvarinApp.exe")"}
JSON

# GitHub stand-in: one Questie bundle release, "{{base}}" replaced by the service's address when served.
questie=11.2.0
questiedb=1.3.0
asset="Questie-v$questie.zip"
mkdir -p "$stage/questie/Questie" "$stage/questie/QuestieDB"
printf '## Interface: 11507\n## Title: Questie\n## Version: %s\n' "$questie" > "$stage/questie/Questie/Questie.toc"
printf '## Interface: 11507\n## Title: QuestieDB\n## Version: %s\n' "$questiedb" > "$stage/questie/QuestieDB/QuestieDB.toc"
rm -f "$out/$asset"
(cd "$stage/questie" && zip -q -r -X "$out/$asset" Questie QuestieDB)
cat > "$out/releases.json" <<JSON
[
  {"tag_name": "v$questie", "draft": false, "prerelease": false, "assets": []},
  {"tag_name": "bundle/v$questie+v$questiedb", "draft": false, "prerelease": false,
   "assets": [{"name": "$asset", "size": $(size "$out/$asset"), "digest": "sha256:$(digest "$out/$asset")",
               "browser_download_url": "{{base}}/Questie/Questie/releases/download/bundle%2Fv$questie%2Bv$questiedb/$asset"}]}
]
JSON
echo "sample service data written to $out"
