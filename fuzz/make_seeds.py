#!/usr/bin/env python3
"""Writes the fuzzers' seeds into the folder given: in zip/, small archives (stored, deflated, folders, data
descriptors from streamed writes, ZIP64 records, a comment); in <decoder>/, texts of the kinds the tests use
for each decoder of outside text."""
import io
import os
import sys
import zipfile

root = sys.argv[1]
out = os.path.join(root, "zip")
os.makedirs(out, exist_ok=True)


def save(name, build):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        build(z)
    with open(os.path.join(out, name), "wb") as f:
        f.write(buf.getvalue())


def bundle(z):
    z.writestr("Questie/", "")
    z.writestr("Questie/Questie.toc", "## Version: 10.1.2\n")
    z.writestr(zipfile.ZipInfo("Questie/a.lua"), "local a = 1\n" * 20, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("QuestieDB/QuestieDB.toc", "## Version: 2.3.4\n", compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("../escape.lua", "x")
    z.comment = b"seed"


def streamed(z):
    with z.open(zipfile.ZipInfo("Questie/Questie.toc"), "w", force_zip64=True) as f:
        f.write(b"## Version: 1\n")
    z.writestr("QuestieDB/QuestieDB.toc", "## Version: 2\n", compress_type=zipfile.ZIP_DEFLATED)


class Unseekable(io.RawIOBase):
    def __init__(self, sink):
        self.sink = sink

    def writable(self):
        return True

    def write(self, b):
        self.sink.write(b)
        return len(b)


save("bundle.zip", bundle)
save("zip64.zip", streamed)
sink = io.BytesIO()
with zipfile.ZipFile(Unseekable(sink), "w", compression=zipfile.ZIP_DEFLATED) as z:
    z.writestr("Questie/Questie.toc", "## Version: 1\n")
    z.writestr("QuestieDB/QuestieDB.toc", "## Version: 2\n")
with open(os.path.join(out, "descriptors.zip"), "wb") as f:
    f.write(sink.getvalue())


TEXTS = {
    "state": [
        '{\n "wowDir": "C:\\\\Games\\\\World of Warcraft",\n "uploaded": {\n  "%s": true\n },\n'
        ' "lastUpload": "2026-12-15T21:04:05.123+01:00",\n "dataDate": "2026-12-15",\n "shortcutsDone": true,\n'
        ' "installedVersion": "0.4.4",\n "questieChecked": "0001-01-01T00:00:00Z",\n "questieLatest": "11.2.0 / 1.3.0"\n}'
        % ("a" * 64),
        '{"UPLOADED": null, "WowDir": 3, "extra": [1, {"x": "\\ud800"}], "lastUpload": "garbage"}',
        "",
    ],
    "manifest": [
        '{"date": "2026-12-15", "files": {"Live.lua": {"sha256": "%s", "size": 12}}}' % ("b" * 64),
        '{"date": 5, "files": {"Live.lua": null}}',
        "null",
    ],
    "addon_info": ['{"version": "1.2.0", "sha256": "%s", "size": 839}' % ("c" * 64), '{"version": true}'],
    "app_info": [
        '{"version": "0.4.5", "sha256": "%s", "notes": [1, {"x": null}]}' % ("e" * 64),
        '{"version": "v0.4.10-beta.1", "sha256": null}',
        '{"VERSION": "0..4", "sha256": 3}',
        '{"version": "0.4.5", "sha2',
    ],
    "releases": [
        '[{"tag_name": "v11.2.0", "draft": false, "prerelease": false, "assets": [{"name":'
        ' "Questie-v11.2.0-QuestieDB-v1.3.0.zip", "browser_download_url":'
        ' "https://github.com/Questie/Questie/releases/download/v11.2.0/q.zip", "size": 839,'
        ' "digest": "sha256:%s"}]}]' % ("d" * 64),
        '[{"tag_name": "v1", "draft": true}, null, 3]',
    ],
    "build_info": [
        "Branch!STRING:0|Active!DEC:1|Version!STRING:0|Product!STRING:0\neu|1|1.60.0.62000|wow_anniversary\n",
        "Version!STRING:0\n|||\n\n",
    ],
    "flavor_info": ["Product Flavor!STRING:0\nwow_anniversary\n", "\ufeffProduct Flavor!STRING:0\r\n\r\n"],
    "toc": ["## Interface: 11507\n## Title: Tolvarin\n## Version: 1.1.0\n", "\ufeff## version :  v2 \r\n## Version:\n"],
    "share_data": [
        'TolvarinDB = {\n\t["shareData"] = true,\n\t["level"] = 23,\n}\n',
        '["shareData"]=false ["shareData"] = "true"',
    ],
    "options": ["-once", "--api=https://x\0-once=false\0rest", "-api\0", "-h"],
}
for decoder, texts in TEXTS.items():
    folder = os.path.join(root, decoder)
    os.makedirs(folder, exist_ok=True)
    for i, text in enumerate(texts):
        with open(os.path.join(folder, "seed%d" % i), "wb") as f:
            f.write(text.encode("utf-8"))
