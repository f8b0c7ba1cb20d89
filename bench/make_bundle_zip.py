#!/usr/bin/env python3
"""Writes a Questie-sized bundle archive for the extraction benchmark: two addon folders, Questie and
QuestieDB, about 3,000 files, mostly deflated Lua (many small modules, a few large database tables), some
stored images; about 60 MB on disk. The content is pseudo-random with a fixed seed, so every run of the
script writes the same archive."""
import random
import sys
import zipfile

WORDS = ("local function return end then else elseif if for in pairs ipairs nil true false self Questie "
         "QuestieDB quest npc object item zone coords spawn level faction Horde Alliance objective").split()


def lua_module(rng, size):
    lines = []
    total = 0
    while total < size:
        name = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(4, 12)))
        body = " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 12)))
        line = f"function Questie:{name}(a, b) {body} return {rng.randint(0, 99999)} end\n"
        lines.append(line)
        total += len(line)
    return "".join(lines).encode()


def lua_table(rng, size):
    parts = ["QuestieDB.data = {\n"]
    total = 0
    key = 0
    while total < size:
        key += rng.randint(1, 40)
        coords = ",".join(f"{{{rng.uniform(0, 100):.2f},{rng.uniform(0, 100):.2f}}}" for _ in range(rng.randint(1, 6)))
        line = f"[{key}] = {{\"{rng.choice(WORDS)} {rng.randint(1, 9999)}\",{rng.randint(1, 60)},{{{coords}}},{rng.randint(0, 1 << 20)}}},\n"
        parts.append(line)
        total += len(line)
    parts.append("}\n")
    return "".join(parts).encode()


def main(path):
    rng = random.Random(20240601)
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        z.writestr("Questie/Questie.toc", "## Interface: 11507\n## Version: 10.1.2\n")
        z.writestr("QuestieDB/QuestieDB.toc", "## Interface: 11507\n## Version: 2.3.4\n")
        for i in range(2600):
            z.writestr(f"Questie/Modules/Sub{i % 40}/Module{i}.lua", lua_module(rng, rng.randint(2000, 30000)))
        for i in range(200):
            z.writestr(f"Questie/Icons/icon{i}.blp", rng.randbytes(rng.randint(4000, 40000)),
                       compress_type=zipfile.ZIP_STORED)
        for i in range(196):
            z.writestr(f"QuestieDB/Database/Zone{i}/data.lua", lua_table(rng, rng.randint(135000, 1000000)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "bundle.zip")
