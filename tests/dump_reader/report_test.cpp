/*
 * Checks the text that crashReport makes from a dump and its exe, then the steps that give
 * addresses a name: parseAddr2line reads the tool's output, while nameBySymbols and
 * fillFromSymbols fall back on the exe's own symbol table. The report tests share makeCrash, whose
 * stack needs three ways of finding a caller: unwind data, a leaf's return address and a scan.
 * They hand crashReport a Namer of their own, so the names are fixed and addr2line is not run.
 */
#include "builders.h"
#include "report.h"
#include "symbolize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvarin::dump {
namespace {

using namespace testing;

// Differs from the link-time base, 0x140000000, so an address left unconverted between the two
// shows up in the comparisons.
constexpr std::uint64_t kBase = 0x7ff600000000;

// A crash in F (RVA 0x1000, alloc 0x28), called from a leaf at 0x1204, called from kernel32, which was called
// from a leaf at 0x1302 (found by the scan, after a `call r11`).
struct Crash {
    std::vector<std::uint8_t> dumpFile;
    std::vector<std::uint8_t> peFile;
    Minidump dump;
    PeImage pe;
};

Crash makeCrash(std::u16string exeName = u"C:\\Jeux\\TolvarinApp.exe", bool withException = true) {
    Crash crash;
    PeBuilder builder;
    // Alloc small stores (bytes - 8) / 8, so 4 stands for 0x28 bytes. The crash at 0x1020 is past
    // the 4-byte prolog, so the whole allocation has to be undone to reach the return address.
    builder.addFunction(0x1000, 0x1100, builder.addInfo({4, 0, 0, {code(4, kAllocSmall, 4)}}));
    builder.putCode(0x1200, {0xE8, 0, 0, 0, 0});
    builder.putCode(0x1300, {0x41, 0xFF, 0xD3});
    crash.peFile = builder.build();

    DumpSpec spec;
    spec.modules = {{kBase, 0x3000, exeName},
                    {0x7ffe00000000, 0x10000, u"C:\\windows\\system32\\kernel32.dll"}};
    spec.address = kBase + 0x1020;
    spec.rip = kBase + 0x1020;
    spec.gpr[4] = spec.stackStart;
    auto put = [&](std::size_t at, std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            spec.stack[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The walk reads these in turn. F's return address at 0x28 leaves rsp at 0x30; the leaf at
    // 0x1204 has no function entry and pops the word at 0x30; the kernel32 frame has no unwind
    // data here, so the scan starts at 0x38 and finds 0x1303, just after the 3-byte call at
    // 0x1300.
    put(0x28, kBase + 0x1205);
    put(0x30, 0x7ffe00001234);
    put(0x38, kBase + 0x1303);
    DumpLayout layout;
    crash.dumpFile = buildDump(spec, &layout);
    // A directory entry begins with its stream type. The exception's is the third entry and its
    // type is 6, so clearing the low byte is enough to make it 0.
    if (!withException)
        crash.dumpFile[layout.directory + 2 * 12] = 0; // the exception's entry becomes an unused one
    auto dump = parseMinidump(crash.dumpFile);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a Crash.
    EXPECT_TRUE(dump.ok()) << (dump.ok() ? "" : dump.error().message);
    auto pe = parsePe(crash.peFile);
    EXPECT_TRUE(pe.ok());
    if (dump.ok())
        crash.dump = std::move(dump.value());
    if (pe.ok())
        crash.pe = std::move(pe.value());
    return crash;
}

TEST(CrashReport, PrintsTheExceptionThenEachFrame) {
    Crash crash = makeCrash();
    // Keeps the addresses the report asks for. The kernel32 frame is not among them, so three
    // symbols answer for four frames. Frame 1, at kBase + 0x1205, is asked as 0x140000000 + 0x1205
    // - 1.
    std::vector<std::uint64_t> asked;
    Namer namer = [&](const std::vector<std::uint64_t>& addresses) -> Result<std::vector<Symbol>> {
        asked = addresses;
        return std::vector<Symbol>{
            {{"c()", "src/c.cpp:12"}}, {{"inl()", "h.h:3"}, {"b()", "b.cpp:20"}}, {{"a()", "a.cpp:30"}}};
    };
    auto report = crashReport(crash.dump, crash.pe, "TolvarinApp.exe", namer);
    ASSERT_TRUE(report.ok()) << report.error().message;
    EXPECT_EQ(*report, "Exception 0xc0000005 (EXCEPTION_ACCESS_VIOLATION, écriture à 0x0000000000000000) à "
                       "0x00007ff600001020, fil 44\n"
                       "#0  0x00007ff600001020  TolvarinApp.exe+0x1020  c()  src/c.cpp:12\n"
                       "#1  0x00007ff600001205  TolvarinApp.exe+0x1205  inl()  h.h:3\n"
                       "      en ligne dans b()  b.cpp:20\n"
                       "#2  0x00007ffe00001234  kernel32.dll+0x1234\n"
                       "#3  0x00007ff600001303  TolvarinApp.exe+0x1303  a()  a.cpp:30  (scan)\n"
                       "-- fin de la pile\n");
    // Link-time addresses; return addresses one byte back, on their call.
    EXPECT_EQ(asked, (std::vector<std::uint64_t>{0x140001020, 0x140001204, 0x140001302}));
}

// A failing Namer costs the names only: the report still succeeds, carries the error as a warning
// and lists the frames by module and offset.
TEST(CrashReport, FramesWithoutNamesWhenTheNamerFails) {
    Crash crash = makeCrash();
    Namer namer = [](const std::vector<std::uint64_t>&) -> Result<std::vector<Symbol>> {
        return Error{"impossible de lancer addr2line"};
    };
    auto report = crashReport(crash.dump, crash.pe, "TolvarinApp.exe", namer);
    ASSERT_TRUE(report.ok()) << report.error().message;
    EXPECT_NE(report->find("attention : noms indisponibles : impossible de lancer addr2line\n"),
              std::string::npos)
        << *report;
    EXPECT_NE(report->find("#0  0x00007ff600001020  TolvarinApp.exe+0x1020\n"), std::string::npos) << *report;
    EXPECT_NE(report->find("#3  0x00007ff600001303  TolvarinApp.exe+0x1303  (scan)\n"), std::string::npos)
        << *report;
}

TEST(CrashReport, FindsTheExeModuleByNameInAnyLetterCase) {
    Crash crash = makeCrash(u"C:\\JEUX\\TOLVARINAPP.EXE");
    Namer namer = [](const std::vector<std::uint64_t>& a) -> Result<std::vector<Symbol>> {
        return std::vector<Symbol>(a.size());
    };
    auto report = crashReport(crash.dump, crash.pe, "TolvarinApp.exe", namer);
    ASSERT_TRUE(report.ok()) << report.error().message;
    // The frame shows the module's name as the dump spells it, not as the caller passed it.
    EXPECT_NE(report->find("#1  0x00007ff600001205  TOLVARINAPP.EXE+0x1205\n"), std::string::npos) << *report;
}

TEST(CrashReport, ErrorsWithoutExceptionOrExeModule) {
    Namer namer = [](const std::vector<std::uint64_t>& a) -> Result<std::vector<Symbol>> {
        return std::vector<Symbol>(a.size());
    };
    Crash noException = makeCrash(u"C:\\Jeux\\TolvarinApp.exe", false);
    auto report = crashReport(noException.dump, noException.pe, "TolvarinApp.exe", namer);
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error().message, "le vidage ne contient pas d'exception");

    Crash other = makeCrash(u"C:\\Jeux\\Autre.exe");
    // makeCrash gives the module 0x3000 bytes, the same as the image, so after the renaming the
    // two would still agree in size. With 0x4000 neither the name nor the size matches.
    other.dump.modules.front().size = 0x4000; // not the image given either
    report = crashReport(other.dump, other.pe, "TolvarinApp.exe", namer);
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error().message,
              "le module TolvarinApp.exe n'est pas dans la liste des modules du vidage");
}

TEST(Addr2line, ParsesEachAddressWithItsInlinedPlaces) {
    // An address line opens each group; function and location lines then alternate, innermost
    // inlined function first, until the next address. The 3 is the number of addresses asked.
    // Carriage returns are dropped, while the discriminator note stays in the location.
    auto symbols = parseAddr2line("0x0000000140001020\nc()\nsrc/c.cpp:12\n"
                                  "0x0000000140001204\ninl()\nh.h:3 (discriminator 2)\nb()\r\nb.cpp:20\r\n"
                                  "0x0000000140001302\n??\n??:0\n",
                                  3);
    ASSERT_TRUE(symbols.ok()) << symbols.error().message;
    ASSERT_EQ(symbols->size(), 3u);
    ASSERT_EQ((*symbols)[1].size(), 2u);
    EXPECT_EQ((*symbols)[1][0].function, "inl()");
    EXPECT_EQ((*symbols)[1][0].location, "h.h:3 (discriminator 2)");
    EXPECT_EQ((*symbols)[1][1].function, "b()");
    EXPECT_EQ((*symbols)[1][1].location, "b.cpp:20");
    EXPECT_EQ((*symbols)[2][0].function, "??");
}

TEST(Addr2line, UnexpectedAnswersAreErrors) {
    // One group for two addresses has to be refused, because symbols are matched to addresses by
    // position.
    auto fewer = parseAddr2line("0x0000000140001020\nc()\nsrc/c.cpp:12\n", 2);
    ASSERT_FALSE(fewer.ok());
    EXPECT_EQ(fewer.error().message, "addr2line a répondu pour 1 adresses sur 2");
    auto garbled = parseAddr2line("addr2line: 'x.exe': No such file\n", 1);
    ASSERT_FALSE(garbled.ok());
    EXPECT_NE(garbled.error().message.find("réponse inattendue"), std::string::npos);
}

TEST(Symbols, NameWhatTheDwarfLeavesUnnamed) {
    PeBuilder builder;
    builder.addSymbol(".text", 0, 1, 3, 1);                          // the section's own, with its aux
    // Values are offsets into section 1, which starts at RVA 0x1000, so 0x20 gives 0x1020. Of the
    // five symbols three reach the table: the section's own and the absolute one are left out.
    builder.addSymbol("_Z1ci", 0x20, 1, 2);                          // c(int) at RVA 0x1020
    builder.addSymbol("_ZN8tolvarin5tasks8syncOnceEv", 0x100, 1, 3); // a long name, in the string table
    builder.addSymbol("absolute", 0x180, -1, 2);                     // not in a section
    builder.addSymbol("plain_c", 0x200, 1, 2);                       // not mangled
    auto file = builder.build();
    auto pe = parsePe(file);
    ASSERT_TRUE(pe.ok()) << pe.error().message;
    auto table = pe->functionSymbols();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(nameBySymbols(table, 0x1020), "c(int)");
    // The nearest symbol at or before the address gives the name, followed by the distance unless
    // it is zero: 0x1140 - 0x1100 = 0x40. The address 0x101f comes before the first symbol and
    // gets an empty name.
    EXPECT_EQ(nameBySymbols(table, 0x1140), "tolvarin::tasks::syncOnce()+0x40");
    EXPECT_EQ(nameBySymbols(table, 0x1204), "plain_c+0x4");
    EXPECT_EQ(nameBySymbols(table, 0x101f), "");
    // With the function table: a symbol before the entry holding the address names an earlier function.
    builder.addFunction(0x1020, 0x1060, 0x1c00);
    // The entries now cover 0x1020 to 0x1060 and 0x1080 to 0x10c0, ends excluded. 0x1090 lies in
    // the second, which begins after c's symbol at 0x1020, so c cannot be the function there.
    builder.addFunction(0x1080, 0x10c0, 0x1c00);
    auto withTable = builder.build();
    auto code = parsePe(withTable);
    ASSERT_TRUE(code.ok()) << code.error().message;
    EXPECT_EQ(nameBySymbols(table, 0x1030, &*code), "c(int)+0x10"); // inside c's own entry
    EXPECT_EQ(nameBySymbols(table, 0x1090, &*code), "");            // an entry of its own, without a symbol
    EXPECT_EQ(nameBySymbols(table, 0x1070, &*code), "c(int)+0x50"); // in no entry: the symbol is all we know

    std::vector<Symbol> symbols{{{"??", "share_data.cpp:?"}}, {{"known()", "k.cpp:3"}}, {}, {{"??", "??:0"}}};
    // The image base is taken off first: 0x140001027 becomes 0x1027, 7 bytes into c(int). The
    // second symbol keeps its name although the table also has one for 0x1104, and the third,
    // which has no place at all, gets one.
    fillFromSymbols(symbols, {0x140001027, 0x140001104, 0x140001100, 0x140001000}, 0x140000000, table);
    ASSERT_EQ(symbols.size(), 4u);
    EXPECT_EQ(symbols[0].front().function, "c(int)+0x7");
    EXPECT_EQ(symbols[0].front().location, ""); // a place without a line says nothing true
    EXPECT_EQ(symbols[1].front().function, "known()");
    EXPECT_EQ(symbols[2].front().function, "tolvarin::tasks::syncOnce()");
    EXPECT_EQ(symbols[3].front().function, "??"); // no symbol before it
    EXPECT_EQ(symbols[3].front().location, "");   // nor a line
}

} // namespace
} // namespace tolvarin::dump
