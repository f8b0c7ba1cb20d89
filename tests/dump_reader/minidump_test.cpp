/*
 * Checks parseMinidump and parsePe on files built in memory, first whole and then damaged. The
 * dump tests start from crashSpec, which buildDump turns into bytes; the DumpLayout filled by the
 * same call tells where a field ended up, so that a single field can be overwritten. In both
 * tables of damage a case names a piece of the French message it expects, so that an error for
 * another reason does not pass. The PE tests work alike with PeBuilder, but at fixed offsets.
 */
#include "builders.h"
#include "minidump.h"
#include "pe_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvarin::dump {
namespace {

using namespace testing;

DumpSpec crashSpec() {
    DumpSpec spec;
    spec.modules = {{0x7ff600000000, 0x3000, u"C:\\Jeux\\Hélène\\TolvarinApp.exe"},
                    {0x7ffe00000000, 0x10000, u"C:\\windows\\system32\\kernel32.dll"}};
    spec.address = 0x7ff600001020;
    spec.rip = 0x7ff600001020;
    spec.gpr[4] = 0x10008;
    spec.gpr[5] = 0x5555;
    // Puts 0x11, 0x22 and so on up to 0x88 at 0x10008 to 0x1000f. Eight different bytes show the
    // byte order: as a little-endian word they read 0x8877665544332211.
    for (std::size_t i = 0; i < 8; ++i)
        spec.stack[8 + i] = static_cast<std::uint8_t>(0x11 * (i + 1));
    return spec;
}

TEST(Minidump, ReadsThreadsModulesExceptionAndStack) {
    auto file = buildDump(crashSpec());
    auto dump = parseMinidump(file);
    ASSERT_TRUE(dump.ok()) << dump.error().message;
    ASSERT_EQ(dump->threads.size(), 1u);
    EXPECT_EQ(dump->threads[0].id, 0x2cu);
    EXPECT_EQ(dump->threads[0].stack.start, 0x10000u);
    EXPECT_EQ(dump->threads[0].stack.bytes.size(), 0x100u);
    ASSERT_EQ(dump->modules.size(), 2u);
    EXPECT_EQ(dump->modules[0].base, 0x7ff600000000u);
    EXPECT_EQ(dump->modules[0].size, 0x3000u);
    EXPECT_EQ(dump->modules[0].name, "C:\\Jeux\\Hélène\\TolvarinApp.exe");
    EXPECT_EQ(baseName(dump->modules[1].name), "kernel32.dll");
    ASSERT_TRUE(dump->exception.has_value());
    EXPECT_EQ(dump->exception->threadId, 0x2cu);
    EXPECT_EQ(dump->exception->code, 0xC0000005u);
    EXPECT_EQ(dump->exception->address, 0x7ff600001020u);
    EXPECT_EQ(dump->exception->parameters, (std::vector<std::uint64_t>{1, 0}));
    EXPECT_EQ(dump->exception->context.rip, 0x7ff600001020u);
    EXPECT_EQ(dump->exception->context.rsp(), 0x10008u);
    EXPECT_EQ(dump->exception->context.gpr[5], 0x5555u);
    // The stack memory is read through the thread's descriptor, up to its last whole word.
    EXPECT_EQ(dump->memory.read64(0x10008), 0x8877665544332211u);
    // The stack runs from 0x10000 up to but not including 0x10100. A word at 0x100f8 ends exactly
    // there, one at 0x100f9 needs a byte too many, and one at 0xfff8 lies wholly below the start.
    EXPECT_EQ(dump->memory.read64(0x100f8), 0u);
    EXPECT_FALSE(dump->memory.read64(0x100f9).has_value());
    EXPECT_FALSE(dump->memory.read64(0xfff8).has_value());
    // A module's range excludes its end: 0x7ff600000000 + 0x3000 is already outside the first
    // module, and the second does not hold it either.
    EXPECT_EQ(moduleAt(*dump, 0x7ffe00000010), &dump->modules[1]);
    EXPECT_EQ(moduleAt(*dump, 0x7ff600003000), nullptr);
}

TEST(Minidump, DamagedFilesAreErrors) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&, const DumpLayout&)> damage;
        const char* message;
    };
    auto put32 = [](std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The header has the stream count at offset 8 and the directory's RVA at 12. A directory
    // placed 8 bytes before the end lacks room for even one 12-byte entry. The list counts are
    // raised without adding data, such as 2 threads where one is stored.
    const Case cases[] = {
        {"a truncated header", [](auto& f, auto&) { f.resize(12); }, "en-tête tronqué"},
        {"no signature", [&](auto& f, auto&) { put32(f, 0, 0x12345678); }, "signature MDMP"},
        {"the stream directory past the end",
         [&](auto& f, auto&) { put32(f, 12, static_cast<std::uint32_t>(f.size() - 8)); },
         "répertoire des flux"},
        {"more streams than the file holds", [&](auto& f, auto&) { put32(f, 8, 0x10000000); },
         "répertoire des flux"},
        {"a stream's RVA past the end",
         [&](auto& f, const DumpLayout& l) {
             // Skips the first 12-byte directory entry, then the second's type and size, to reach
             // its RVA. The next case sets the size, at offset 4: 0xFFFFFFF0 added in 32 bits to
             // an RVA of 0x10 or more would wrap to a small number, so the bounds check has to
             // withstand that.
             put32(f, l.directory + 12 + 8, static_cast<std::uint32_t>(f.size()));
         },
         "flux hors du fichier"},
        {"a stream's size past the end",
         [&](auto& f, const DumpLayout& l) { put32(f, l.directory + 12 + 4, 0xFFFFFFF0); },
         "flux hors du fichier"},
        {"more threads than the list holds", [&](auto& f, const DumpLayout& l) { put32(f, l.threadList, 2); },
         "liste des fils tronquée"},
        {"more modules than the list holds",
         [&](auto& f, const DumpLayout& l) { put32(f, l.moduleList, 0x7FFFFFFF); },
         "liste des modules tronquée"},
        {"a module name past the end", [&](auto& f, const DumpLayout& l) { put32(f, l.firstName, 0x1000); },
         "nom de module"},
        {"the exception's context past the end",
         [&](auto& f, const DumpLayout& l) {
             // The exception stream holds the context's size at 160 and its RVA at 164. The next
             // case gives a size of 255, one byte too few, since rip takes bytes 248 to 255 of an
             // x64 context.
             put32(f, l.exception + 164, static_cast<std::uint32_t>(f.size()));
         },
         "contexte"},
        {"the exception's context too short",
         [&](auto& f, const DumpLayout& l) { put32(f, l.exception + 160, 255); }, "contexte"},
    };
    // The file is built anew for each case, so that damage does not add up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DumpLayout layout;
        auto file = buildDump(crashSpec(), &layout);
        c.damage(file, layout);
        auto dump = parseMinidump(file);
        ASSERT_FALSE(dump.ok());
        EXPECT_NE(dump.error().message.find(c.message), std::string::npos) << dump.error().message;
    }
}

TEST(Minidump, EveryTruncationIsAnError) {
    // The module names end the file, so that every shorter prefix cuts something the streams point at.
    auto file = buildDump(crashSpec());
    // Starts from an empty input and stops one byte short of the whole file, which is valid.
    for (std::size_t size = 0; size < file.size(); ++size) {
        auto dump = parseMinidump(Bytes(file.data(), size));
        ASSERT_FALSE(dump.ok()) << "prefix of " << size << " bytes";
    }
}

TEST(PeImage, ReadsBaseSectionsAndSortedFunctionTable) {
    PeBuilder builder;
    // Added out of address order, so the lookups below work only if parsePe sorts the table. The
    // third argument is the unwind data's RVA, which tells the entries apart.
    builder.addFunction(0x1100, 0x1180, 0x1c00);
    builder.addFunction(0x1000, 0x1080, 0x1c10);
    builder.addFunction(0x1090, 0x1090, 0x1c20); // empty: left out
    auto file = builder.build();
    auto pe = parsePe(file);
    ASSERT_TRUE(pe.ok()) << pe.error().message;
    EXPECT_EQ(pe->imageBase, 0x140000000u);
    EXPECT_EQ(pe->sizeOfImage, 0x3000u);
    ASSERT_EQ(pe->sections.size(), 1u);
    EXPECT_EQ(pe->sections[0].name, ".text");
    ASSERT_EQ(pe->functions.size(), 2u);
    EXPECT_EQ(pe->functionAt(0x1000)->unwindInfo, 0x1c10u);
    EXPECT_EQ(pe->functionAt(0x107f)->unwindInfo, 0x1c10u);
    // An entry's end is excluded: 0x107f is the last address of the first function, and 0x1080
    // falls in the gap before 0x1100.
    EXPECT_EQ(pe->functionAt(0x1080), nullptr);
    EXPECT_EQ(pe->functionAt(0x117f)->unwindInfo, 0x1c00u);
    EXPECT_EQ(pe->functionAt(0xfff), nullptr);
    // Eight bytes at 0x2ff8 end exactly at the image's size, 0x3000; one byte further they no
    // longer fit.
    EXPECT_TRUE(pe->atRva(0x2ff8, 8).has_value());
    EXPECT_FALSE(pe->atRva(0x2ff9, 8).has_value());
}

TEST(PeImage, DamagedFilesAreErrors) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    // The builder puts the PE signature at 0x40, so the machine field is at 0x44, the section
    // count at 0x46 and the optional header at 0x58. The last case reaches the fourth data
    // directory, at 112 + 3 * 8 in a PE32+ header, and sets the third byte of its RVA, which moves
    // the function table to 0x100000 or beyond.
    const Case cases[] = {
        {"a truncated DOS header", [](auto& f) { f.resize(0x20); }, "en-tête DOS tronqué"},
        {"no MZ", [](auto& f) { f[0] = 'X'; }, "signature MZ"},
        {"the PE header past the end",
         [](auto& f) {
             f[0x3c] = 0xFF;
             f[0x3d] = 0xFF;
             f[0x3e] = 0xFF;
         },
         "signature PE"},
        {"not x64",
         [](auto& f) {
             f[0x44] = 0x4c;
             f[0x45] = 0x01;
         },
         "x64"},
        {"a 32-bit optional header",
         [](auto& f) {
             f[0x58] = 0x0b;
             f[0x59] = 0x01;
         },
         "PE32+"},
        {"the section table past the end",
         [](auto& f) {
             f[0x46] = 0xFF;
             f[0x47] = 0xFF;
         },
         "table des sections"},
        {"the function table outside the sections", [](auto& f) { f[0x58 + 112 + 24 + 2] = 0x10; }, ".pdata"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PeBuilder builder;
        builder.addFunction(0x1000, 0x1080, 0x1c00);
        auto file = builder.build();
        c.damage(file);
        auto pe = parsePe(file);
        ASSERT_FALSE(pe.ok());
        EXPECT_NE(pe.error().message.find(c.message), std::string::npos) << pe.error().message;
    }
}

} // namespace
} // namespace tolvarin::dump
