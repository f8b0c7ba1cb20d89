#!/usr/bin/env python3
"""Writes small seed archives for the zip fuzzers into the folder given: stored, deflated, folders, data
descriptors (streamed writes), ZIP64 records and a comment."""
import io
import os
import sys
import zipfile

out = sys.argv[1]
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
