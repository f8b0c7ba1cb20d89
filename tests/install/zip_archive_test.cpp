/*
 * Exercises the zip reader on archives built in memory, on files and on output of the zip tool. A
 * test builds sound bytes, often patches one header field at its fixed offset, then opens the
 * archive and reads its entries. Errors can come from three steps: opening the archive, opening an
 * entry, and reading its data, where the length and CRC are settled only at the end. The reading
 * helpers therefore always go on to the end of an entry and return the first error of any step.
 */
#include "install/zip_archive.h"

#include "support/temp_dir.h"
#include "support/zip_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace tolvarin::install {

namespace {
// Reads a whole entry through a small buffer, so that chunk borders fall everywhere.
Result<std::string> readEntry(const ZipArchive& archive, const ZipEntry& entry, std::size_t chunk = 7) {
    auto reader = archive.openEntry(entry);
    if (!reader.ok())
        return reader.error();
    std::string out, buffer(chunk, '\0');
    for (;;) {
        // A size of 0 marks the end of the entry. An error can still arrive after good chunks, and
        // the text gathered so far is then dropped.
        auto got = reader.value()->read(buffer.data(), buffer.size());
        if (!got.ok())
            return got.error();
        if (*got == 0)
            return out;
        // Only the bytes just read are taken; the rest of the buffer may hold leftovers of the
        // previous chunk.
        out.append(buffer, 0, *got);
    }
}

// Opens the bytes and reads every entry; the first error of either step, or the concatenated data.
Result<std::string> readAll(const std::string& bytes) {
    auto archive = ZipArchive::openMemory(bytes);
    if (!archive.ok())
        return archive.error();
    std::string all;
    // Folder entries are read as well and add nothing to the text.
    for (const ZipEntry& entry : archive.value()->entries()) {
        auto data = readEntry(*archive.value(), entry);
        if (!data.ok())
            return data.error();
        all += data.value();
    }
    return all;
}

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The line is 40 bytes, so the text is 20000 bytes, 0x4E20. The size patches below work on the
// bytes of that number.
const std::string kLua = repeated("local Questie = LibStub('AceAddon-3.0')\n", 500);

// Five entries: a folder, then stored and deflated files, each kind also with empty content. The
// builder is returned instead of the bytes so that a test can add a comment, ZIP64 records or more
// entries before build().
test::ZipBuilder sampleArchive() {
    test::ZipBuilder zip;
    zip.folder("Questie/")
        .file("Questie/Questie.toc", "## Version: 10.1.2\n", false)
        .file("Questie/Questie.lua", kLua)
        .file("Questie/empty.lua", "", false)
        .file("Questie/empty-deflated.lua", "");
    return zip;
}

void expectSample(const ZipArchive& archive) {
    const auto& entries = archive.entries();
    // Stops this helper before the indexing below if entries are missing; the calling test goes
    // on.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].name, "Questie/");
    EXPECT_TRUE(entries[0].isDirectory);
    EXPECT_EQ(entries[2].name, "Questie/Questie.lua");
    EXPECT_FALSE(entries[2].isDirectory);
    EXPECT_EQ(entries[2].method, 8);
    EXPECT_EQ(readEntry(archive, entries[1]).value(), "## Version: 10.1.2\n");
    EXPECT_EQ(readEntry(archive, entries[2]).value(), kLua);
    // The buffer of 65536 bytes is larger than the entry, while the default of 7 needs at least
    // 2858 reads for the same data. Opening the entry a second time also shows that reading starts
    // again from its beginning.
    EXPECT_EQ(readEntry(archive, entries[2], 1 << 16).value(), kLua);
    EXPECT_EQ(readEntry(archive, entries[3]).value(), "");
    EXPECT_EQ(readEntry(archive, entries[4]).value(), "");
}

TEST(ZipReader, ReadsStoredDeflatedEmptyAndFolderEntriesInDirectoryOrder) {
    // The comment contains the signature of the end record, so a backward search that accepts the
    // first match would take the comment for the record.
    const std::string bytes = sampleArchive().comment("a comment with PK\x05\x06 inside").build();
    auto archive = ZipArchive::openMemory(bytes);
    ASSERT_TRUE(archive.ok()) << archive.error().message;
    expectSample(*archive.value());
}

TEST(ZipReader, ReadsFromAFileThroughTheSameInterface) {
    test::TempDir dir;
    auto archive = ZipArchive::openFile(sampleArchive().writeTo(dir.sub("a.zip")));
    ASSERT_TRUE(archive.ok()) << archive.error().message;
    expectSample(*archive.value());
    // A file that cannot be opened comes back as an error result.
    EXPECT_FALSE(ZipArchive::openFile(dir.sub("missing.zip")).ok());
}

// The same content must come out when sizes and offsets are held in the 64-bit records and extra
// fields.
TEST(ZipReader, ReadsZip64RecordsAndExtraFields) {
    const std::string bytes = sampleArchive().zip64().build();
    auto archive = ZipArchive::openMemory(bytes);
    ASSERT_TRUE(archive.ok()) << archive.error().message;
    expectSample(*archive.value());
}

TEST(ZipReader, ReadsEntriesWithDataDescriptorsWithAndWithoutSignature) {
    test::ZipBuilder zip;
    // The signature before a descriptor is optional in the format, so both forms occur. Stored
    // data has no end mark of its own, which makes the stored pairs depend on the size in the
    // central directory.
    for (bool deflate : {false, true})
        for (bool signature : {false, true}) {
            test::ZipFixtureEntry e;
            e.name = "Questie/d" + std::to_string(deflate) + std::to_string(signature);
            e.data = kLua;
            e.deflate = deflate;
            e.descriptor = true;
            e.descriptorSignature = signature;
            zip.entry(e);
        }
    EXPECT_EQ(readAll(zip.build()).value(), repeated(kLua, 4));
}

TEST(ZipReader, FolderMarkFollowsTheCreatingSystem) {
    struct Case {
        const char* name;
        std::uint16_t madeBy;
        std::uint32_t attributes;
        bool folder;
    };
    // The high byte of madeBy names the system: 0 is MS-DOS, 0x0A NTFS and 3 Unix. Unix keeps its
    // mode in the upper 16 bits of the attributes, so 040755 becomes 0x41ED0000. A final slash
    // makes a folder whatever the mode says.
    const Case cases[] = {
        {"a", 0x0014, 0x10, true},            // MS-DOS folder attribute
        {"b", 0x0A14, 0x10, true},            // NTFS
        {"c", 0x0314, 040755u << 16, true},   // Unix folder mode
        {"d", 0x0314, 0x10, false},           // Unix host: the DOS bit is not its mark
        {"e/", 0x0314, 0100644u << 16, true}, // final slash
        {"f", 0x0314, 0120777u << 16, false}, // symbolic link: an ordinary entry
    };
    test::ZipBuilder zip;
    for (const Case& c : cases) {
        test::ZipFixtureEntry e;
        e.name = c.name;
        e.madeBy = c.madeBy;
        e.externalAttributes = c.attributes;
        zip.entry(e);
    }
    const std::string bytes = zip.build();
    auto archive = ZipArchive::openMemory(bytes);
    ASSERT_TRUE(archive.ok());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(archive.value()->entries()[i].isDirectory, cases[i].folder) << cases[i].name;
}

TEST(ZipReader, DamagedEntryDataFailsAtTheEndOfTheEntry) {
    struct Case {
        const char* what;
        bool deflate;
        std::function<void(std::string&, std::size_t dataAt)> damage;
        const char* message;
    };
    const std::size_t nameSize = std::string("Questie/Questie.lua").size();
    // Offsets from the central signature: 16 is the CRC, 20 the compressed size, 24 the full size.
    // Flipping the lowest bit of 0x4E20 declares 20001 bytes, and taking 1 from its second byte
    // declares 19744. The byte 0xFF at the start of the deflate stream announces block type 3,
    // which the format reserves.
    const Case cases[] = {
        {"stored byte flipped", false, [](std::string& b, std::size_t at) { b[at + 100] ^= 1; },
         "CRC-32 incorrect dans le zip : Questie/Questie.lua"},
        {"central CRC changed", true, [&](std::string& b, std::size_t) { b[b.find("PK\x01\x02") + 16] ^= 1; },
         "CRC-32 incorrect dans le zip : Questie/Questie.lua"},
        {"deflate stream garbled", true, [](std::string& b, std::size_t at) { b[at] = '\xFF'; },
         "données compressées abîmées dans le zip : Questie/Questie.lua"},
        {"declared size too large", true,
         [&](std::string& b, std::size_t) { b[b.find("PK\x01\x02") + 24] ^= 1; },
         "longueur incorrecte dans le zip : Questie/Questie.lua"},
        {"declared size too small", true,
         [&](std::string& b, std::size_t) { b[b.find("PK\x01\x02") + 25] -= 1; },
         "longueur incorrecte dans le zip : Questie/Questie.lua"},
        {"compressed size too small", true,
         [&](std::string& b, std::size_t) { b[b.find("PK\x01\x02") + 20] -= 10; },
         "entrée tronquée dans le zip : Questie/Questie.lua"},
    };
    for (const Case& c : cases) {
        std::string bytes = test::ZipBuilder().file("Questie/Questie.lua", kLua, c.deflate).build();
        // The data follows the 30 fixed bytes of the local header and the 19 bytes of the name, so
        // it starts at 49.
        c.damage(bytes, 30 + nameSize);
        auto all = readAll(bytes);
        ASSERT_FALSE(all.ok()) << c.what;
        EXPECT_EQ(all.error().message, c.message) << c.what;
    }
}

TEST(ZipReader, DataDescriptorMustRepeatTheCrc) {
    test::ZipFixtureEntry e;
    e.name = "Questie/x.lua";
    e.data = kLua;
    e.descriptor = true;
    std::string bytes = test::ZipBuilder().entry(e).build();
    // Skips the 4 signature bytes to reach the CRC. The central directory still has the right
    // value, so the data itself passes and only the descriptor disagrees.
    bytes[bytes.find("PK\x07\x08") + 4] ^= 1;
    EXPECT_EQ(readAll(bytes).error().message, "descripteur de données incorrect dans le zip : Questie/x.lua");
}

TEST(ZipReader, RefusesEncryptedAndUnknownMethodEntries) {
    test::ZipFixtureEntry encrypted;
    encrypted.name = "Questie/secret.lua";
    encrypted.data = "x";
    // Bit 0 of the flags marks an encrypted entry.
    encrypted.flags = 1;
    test::ZipFixtureEntry bzip2;
    bzip2.name = "Questie/b.lua";
    bzip2.data = "x";
    bzip2.method = 12;
    const std::string bytes = test::ZipBuilder().entry(encrypted).entry(bzip2).build();
    auto archive = ZipArchive::openMemory(bytes);
    // Opening succeeds: an entry that cannot be read is refused when it is opened itself, so it
    // does not block the rest of the archive.
    ASSERT_TRUE(archive.ok());
    const auto& entries = archive.value()->entries();
    EXPECT_EQ(archive.value()->openEntry(entries[0]).error().message,
              "entrée chiffrée dans le zip : Questie/secret.lua");
    EXPECT_EQ(archive.value()->openEntry(entries[1]).error().message,
              "méthode de compression 12 non prise en charge dans le zip : Questie/b.lua");
}

TEST(ZipReader, HostileDirectoryFieldsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* message;
    };
    auto central = [](std::string& b) { return b.find("PK\x01\x02"); };
    // Searches from the back because the end record is the last one in the file.
    auto end = [](std::string& b) { return b.rfind("PK\x05\x06"); };
    // Most patches set the top byte of a little-endian field to reach a huge value. In the end
    // record, byte 11 turns the count of 2 into 0x7F02, and byte 19 belongs to the directory
    // offset. In the central header, byte 29 turns the name length of 13 into 0x400D, and byte 45
    // belongs to the local header offset.
    const Case cases[] = {
        {"no end record", [&](std::string& b) { b[end(b)] = 'X'; },
         "zip illisible : fin du répertoire central introuvable"},
        {"directory past the end", [&](std::string& b) { b[end(b) + 19] = '\x7F'; },
         "zip illisible : répertoire central hors du fichier"},
        {"entry count beyond the directory", [&](std::string& b) { b[end(b) + 11] = '\x7F'; },
         "zip illisible : nombre d'entrées incohérent"},
        {"name runs past the directory", [&](std::string& b) { b[central(b) + 29] = '\x40'; },
         "zip illisible : répertoire central tronqué"},
        {"central signature broken", [&](std::string& b) { b[central(b)] = 'X'; },
         "zip illisible : en-tête central abîmé"},
        {"local header offset past the end", [&](std::string& b) { b[central(b) + 45] = '\x7F'; },
         "en-tête local hors du zip : Questie/a.lua"},
        {"local signature broken", [&](std::string& b) { b[0] = 'X'; },
         "en-tête local abîmé dans le zip : Questie/a.lua"},
        {"compressed size past the end",
         [&](std::string& b) {
             // Both sizes grow alike, because a stored entry whose two sizes differ is refused for
             // that reason instead, as the next case shows.
             b[central(b) + 23] = '\x7F';
             b[central(b) + 27] = '\x7F';
         },
         "données hors du zip : Questie/a.lua"},
        {"stored sizes disagree", [&](std::string& b) { b[central(b) + 20] += 1; },
         "tailles incohérentes dans le zip : Questie/a.lua"},
    };
    for (const Case& c : cases) {
        std::string bytes =
            test::ZipBuilder().file("Questie/a.lua", kLua, false).folder("Questie/sub/").build();
        c.damage(bytes);
        auto all = readAll(bytes);
        ASSERT_FALSE(all.ok()) << c.what;
        EXPECT_EQ(all.error().message, c.message) << c.what;
    }
}

TEST(ZipReader, EntriesSharingBytesAreRefusedAtOpen) {
    // Writes the value lowest byte first, as zip fields are stored: 43 becomes 2B 00 00 00.
    auto le32 = [](std::string& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Starts one byte past the first central header, so the search cannot find that one again.
    auto secondCentral = [](const std::string& b) { return b.find("PK\x01\x02", b.find("PK\x01\x02") + 1); };

    // Both entries name the first one's local header.
    std::string same = test::ZipBuilder().file("Questie/a.lua", kLua).file("Questie/b.lua", kLua).build();
    // Offset 42 of a central header holds the position of the local header; 0 is where the first
    // entry begins.
    le32(same, secondCentral(same) + 42, 0);

    // The second entry's local header and data lie inside the first entry's (stored) data.
    const std::string inner = test::ZipBuilder().file("Questie/b.lua", kLua, false).build();
    // Cut before the central directory: with it, the nested data would contain central signatures
    // and secondCentral() would find the wrong header.
    const std::string innerEntry = inner.substr(0, inner.find("PK\x01\x02"));
    std::string nested = test::ZipBuilder()
                             .file("Questie/a.lua", innerEntry, false)
                             .file("Questie/b.lua", kLua, false)
                             .build();
    // The first entry's data starts at 30 + 13 = 43, and a complete local header for Questie/b.lua
    // stands there. Name, sizes and data all fit, so the overlap is the only ground for refusal.
    le32(nested, secondCentral(nested) + 42,
         static_cast<std::uint32_t>(30 + std::string("Questie/a.lua").size()));

    for (const std::string* bytes : {&same, &nested}) {
        auto archive = ZipArchive::openMemory(*bytes);
        ASSERT_FALSE(archive.ok());
        EXPECT_EQ(archive.error().message, "zip illisible : entrées qui se chevauchent");
    }
    // Unpatched, the nested archive is sound and its second entry reads as the inner one does.
    const std::string sound = test::ZipBuilder()
                                  .file("Questie/a.lua", innerEntry, false)
                                  .file("Questie/b.lua", kLua, false)
                                  .build();
    EXPECT_EQ(readAll(sound).value(), innerEntry + kLua);
    // The same name twice, each with its own data, is no overlap.
    EXPECT_TRUE(ZipArchive::openMemory(test::ZipBuilder().file("a", "1").file("a", "2").build()).ok());
}

TEST(ZipReader, HostileZip64RecordsAreRefused) {
    std::string bytes = sampleArchive().zip64().build();
    const std::size_t locator = bytes.rfind("PK\x06\x07");
    std::string outside = bytes;
    // Bytes 8 to 15 of the locator hold the position of the ZIP64 end record; setting the top one
    // points far past the file.
    outside[locator + 15] = '\x7F';
    EXPECT_EQ(readAll(outside).error().message, "zip illisible : fin ZIP64 hors du fichier");
    std::string broken = bytes;
    broken[bytes.rfind("PK\x06\x06")] = 'X';
    EXPECT_EQ(readAll(broken).error().message, "zip illisible : fin ZIP64 abîmée");
    std::string noExtra = bytes;
    // Field id 1 with length 0x18, which is 24 bytes or three 64-bit values. The length is passed
    // explicitly because the pattern contains zero bytes.
    const std::size_t extra = noExtra.find(std::string("\x01\x00\x18\x00", 4));
    noExtra[extra] = '\x09'; // another extra field id: the ZIP64 values are gone
    EXPECT_EQ(readAll(noExtra).error().message, "zip illisible : champ ZIP64 manquant pour Questie/");
}

TEST(ZipReader, EveryTruncationAndEveryByteFlipFailsCleanlyOrReadsConsistently) {
    // Adds a data descriptor to the sample, so its bytes are cut and flipped as well.
    test::ZipFixtureEntry descriptor;
    descriptor.name = "Questie/d.lua";
    descriptor.data = "descriptor data";
    descriptor.descriptor = true;
    const std::string bytes = sampleArchive().entry(descriptor).comment("c").build();
    const std::string whole = readAll(bytes).value();
    // Even the last cut, which removes only the one-byte comment, must fail, because the end
    // record still announces that byte.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(readAll(bytes.substr(0, size)).ok()) << "cut at " << size;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string flipped = bytes;
        // Inverts four bits of the byte. One changed value is tried at each position, not all 255.
        flipped[i] ^= 0x5A;
        auto all = readAll(flipped);
        // Bytes outside the checked fields (times, attributes, comment) may change nothing; the data never
        // comes out different without an error.
        if (all.ok()) {
            EXPECT_EQ(all.value(), whole) << "flip at " << i;
        }
    }
}

TEST(ZipReader, ReadsArchivesWrittenByTheZipTool) {
    // The test depends on a command of the system, so it is skipped where that command does not
    // run.
    if (std::system("zip -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "zip tool not available";
    test::TempDir dir;
    dir.write("src/Questie/Questie.lua", kLua);
    dir.write("src/Questie/Questie.toc", "## Version: 1\n");
    const std::string src = dir.sub("src"), plain = dir.sub("plain.zip"), big = dir.sub("zip64.zip");
    const std::string streamed = dir.sub("streamed.zip");
    // -fz forces ZIP64 records and -fd forces data descriptors. The streamed archive takes its
    // data from standard input, so the tool has no file name or size beforehand. The status of the
    // pipeline is that of its last command, the zip call.
    ASSERT_EQ(std::system(("cd '" + src + "' && zip -q -r '" + plain + "' Questie && zip -q -r -fz '" + big +
                           "' Questie && cat Questie/Questie.lua | zip -q -fd - - > '" + streamed + "'")
                              .c_str()),
              0);
    for (const std::string& path : {plain, big}) {
        auto archive = ZipArchive::openFile(path);
        ASSERT_TRUE(archive.ok()) << path << ": " << archive.error().message;
        // Looked up by name, since the tool also writes other entries. If the entry is missing,
        // data stays empty and the comparison fails.
        std::string data;
        for (const ZipEntry& entry : archive.value()->entries())
            if (entry.name == "Questie/Questie.lua")
                data = readEntry(*archive.value(), entry).value();
        EXPECT_EQ(data, kLua) << path;
    }
    auto archive = ZipArchive::openFile(streamed);
    ASSERT_TRUE(archive.ok()) << archive.error().message;
    ASSERT_EQ(archive.value()->entries().size(), 1u);
    // Bit 3 confirms that the tool really wrote a descriptor; without it the read below would not
    // test that path.
    EXPECT_TRUE(archive.value()->entries()[0].flags & 0x0008);
    EXPECT_EQ(readEntry(*archive.value(), archive.value()->entries()[0]).value(), kLua);
}
} // namespace

} // namespace tolvarin::install
