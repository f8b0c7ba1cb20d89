/*
 * Checks unwindFrame, which takes one frame off a stack, and walkStack, which goes on from frame
 * to frame until something stops it. Both work on an image from PeBuilder with few or no function
 * entries, a Stack of bytes placed at kStack, and starting registers. The unwindFrame tests look
 * at the registers it changed in place, or at its error; the walkStack tests look at the frames
 * found and the text that says why the walk ended. A LoadedImage only points at its PeImage, so
 * the parsed image has to outlive the call.
 */
#include "builders.h"
#include "report.h"
#include "unwind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvarin::dump {
namespace {

using namespace testing;

constexpr std::uint64_t kBase = 0x7ff600000000; // where the exe lies in the process, not its link-time base
constexpr std::uint64_t kStack = 0x10000;
constexpr std::uint64_t kCaller = kBase + 0x1050;

// A stack of `size` bytes at kStack with the given 64-bit values at their offsets.
struct Stack {
    std::vector<std::uint8_t> bytes;
    // Starts zero-filled, so a slot that is not set reads as 0, which ends a walk when it is taken
    // as a return address.
    explicit Stack(std::size_t size = 0x400) : bytes(size) {}
    // Stores the low byte first and returns the stack itself, so that calls can be chained. The
    // offset plus 8 must stay within the size.
    Stack& at(std::size_t offset, std::uint64_t value) {
        for (int i = 0; i < 8; ++i)
            bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return *this;
    }
    MemoryView view() const {
        MemoryView memory;
        memory.add({kStack, Bytes(bytes)});
        return memory;
    }
};

struct Fixture {
    std::vector<std::uint8_t> file;
    PeImage pe;
    // The result points at this object's own pe, so the Fixture has to stay in place while the
    // LoadedImage is in use.
    LoadedImage image() const { return {&pe, kBase, 0x3000}; }
};

// An image whose one function, at RVA 0x1000-0x1100, unwinds with `info` (and `chained`, when given, with
// the primary pointing at it).
Fixture withFunction(UnwindInfo info, std::optional<UnwindInfo> chained = std::nullopt) {
    PeBuilder builder;
    if (chained) {
        // Laid down before the primary, which has to carry its RVA. The chain's range repeats that
        // of the function itself.
        std::uint32_t chainedRva = builder.addInfo(*chained);
        info.chained = true;
        info.chainBegin = 0x1000;
        info.chainEnd = 0x1100;
        info.chainInfo = chainedRva;
    }
    builder.addFunction(0x1000, 0x1100, builder.addInfo(info));
    Fixture fixture{builder.build(), {}};
    auto pe = parsePe(fixture.file);
    EXPECT_TRUE(pe.ok()) << (pe.ok() ? "" : pe.error().message);
    if (pe.ok())
        fixture.pe = std::move(pe.value());
    return fixture;
}

// Each case's info comes from a call, not a nested braced list: GCC 12 at -O3 cannot follow which vectors of
// a nested aggregate in an array's initialiser its exception cleanup has built, and reports the table's
// destruction as maybe-uninitialized and use-after-free (false positives).
UnwindInfo unwindInfo(std::uint8_t prologSize, std::uint8_t frameRegister, std::uint8_t frameOffset,
                      std::vector<std::uint16_t> codes) {
    return {prologSize, frameRegister, frameOffset, std::move(codes)};
}

struct UnwindCase {
    const char* name;
    UnwindInfo info;
    std::optional<UnwindInfo> chained;
    std::uint32_t ripOffset;                           // in the function
    std::vector<std::pair<int, std::uint64_t>> before; // registers set before the unwind
    Stack stack;
    // This, rsp and after are what a single unwindFrame call must leave behind. A register not
    // listed in after is not compared.
    std::uint64_t rip;
    std::uint64_t rsp;
    std::vector<std::pair<int, std::uint64_t>> after; // registers expected after it
    bool machineFrame = false;
};

// Codes stand in reverse prolog order and are undone as listed. In the first case 0x28 bytes come
// off, then rbp is read at 0x28, rbx at 0x30 and the return address at 0x38, leaving rsp at 0x40.
// The first argument of code() is the offset where its instruction ends: with rip at offset 1 the
// codes at 6 and 2 are skipped, so rbp keeps 0x55. In the chained case the primary frees 0x10
// bytes, then the chained push gives rbx from 0x10.
TEST(UnwindFrame, AppliesEachUnwindCode) {
    // Each operation has its own scale. Alloc small n frees n * 8 + 8 bytes. Alloc large frees
    // slot * 8, so 0x30 means 0x180, or joins two slots unscaled, low half first, into 0x10010. A
    // near save counts in 8-byte units, 6 giving 0x30; a far one holds the byte offset. The frame
    // offset counts in 16s: rbp at kStack + 0x120 less 2 * 16 puts rsp at kStack + 0x100. A
    // machine frame has rip at 0 and rsp at 24, both 8 higher behind an error code.
    const UnwindCase cases[] = {
        {"push rbx, push rbp, alloc small 0x28",
         unwindInfo(6, 0, 0, {code(6, kAllocSmall, 4), code(2, kPush, kRbp), code(1, kPush, kRbx)}),
         std::nullopt,
         0x20,
         {},
         Stack().at(0x28, 0xB0).at(0x30, 0xB3).at(0x38, kCaller),
         kCaller,
         kStack + 0x40,
         {{kRbp, 0xB0}, {kRbx, 0xB3}}},
        {"in the prolog after its first push: the later codes have not run",
         unwindInfo(6, 0, 0, {code(6, kAllocSmall, 4), code(2, kPush, kRbp), code(1, kPush, kRbx)}),
         std::nullopt,
         1,
         {{kRbp, 0x55}},
         Stack().at(0, 0xB3).at(8, kCaller),
         kCaller,
         kStack + 0x10,
         {{kRbx, 0xB3}, {kRbp, 0x55}}},
        {"alloc large, size / 8 in one slot",
         unwindInfo(7, 0, 0, {code(7, kAllocLarge, 0), 0x30}),
         std::nullopt,
         0x20,
         {},
         Stack().at(0x180, kCaller),
         kCaller,
         kStack + 0x188,
         {}},
        {"alloc large, 32-bit size in two slots",
         unwindInfo(7, 0, 0, {code(7, kAllocLarge, 1), 0x0010, 0x0001}),
         std::nullopt,
         0x20,
         {},
         Stack(0x10100).at(0x10010, kCaller),
         kCaller,
         kStack + 0x10018,
         {}},
        {"set fpreg rbp (offset 0x20) after push rbp: rsp comes from rbp",
         unwindInfo(4, kRbp, 2, {code(4, kSetFpreg, 0), code(1, kPush, kRbp)}),
         std::nullopt,
         0x20,
         {{kRbp, kStack + 0x120}},
         Stack().at(0x100, 0xB0).at(0x108, kCaller),
         kCaller,
         kStack + 0x110,
         {{kRbp, 0xB0}}},
        {"save nonvol rsi at frame base + 0x30 after alloc small 0x40",
         unwindInfo(8, 0, 0, {code(8, kSaveNonvol, kRsi), 6, code(4, kAllocSmall, 7)}),
         std::nullopt,
         0x20,
         {},
         Stack().at(0x30, 0xC6).at(0x40, kCaller),
         kCaller,
         kStack + 0x48,
         {{kRsi, 0xC6}}},
        {"save nonvol far r12 at frame base + 0x108 after alloc large 0x200",
         unwindInfo(8, 0, 0, {code(8, kSaveNonvolFar, kR12), 0x0108, 0, code(4, kAllocLarge, 0), 0x40}),
         std::nullopt,
         0x20,
         {},
         Stack().at(0x108, 0xCC).at(0x200, kCaller),
         kCaller,
         kStack + 0x208,
         {{kR12, 0xCC}}},
        {"save nonvol from the frame register's base, not rsp",
         unwindInfo(8, kRbp, 1, {code(8, kSaveNonvol, kRbx), 2, code(4, kSetFpreg, 0), code(1, kPush, kRbp)}),
         std::nullopt,
         0x20,
         {{kRbp, kStack + 0x110}},
         Stack().at(0x100, 0xB0).at(0x108, kCaller).at(0x110, 0xB3),
         kCaller,
         kStack + 0x110,
         {{kRbx, 0xB3}, {kRbp, 0xB0}}},
        {"save xmm128 and its far form take their slots and change no register",
         unwindInfo(12, 0, 0,
                    {code(12, kSaveXmm128, 6), 2, code(10, kSaveXmm128Far, 7), 0x0040, 0,
                     code(4, kAllocSmall, 3), code(1, kPush, kRdi)}),
         std::nullopt,
         0x20,
         {},
         Stack().at(0x20, 0xD7).at(0x28, kCaller),
         kCaller,
         kStack + 0x30,
         {{kRdi, 0xD7}}},
        {"machine frame: rip and rsp from it, no return address popped",
         unwindInfo(1, 0, 0, {code(1, kMachframe, 0)}),
         std::nullopt,
         0x20,
         {},
         Stack().at(0, kBase + 0x1234).at(24, kStack + 0x300),
         kBase + 0x1234,
         kStack + 0x300,
         {},
         true},
        {"machine frame with an error code first",
         unwindInfo(1, 0, 0, {code(1, kMachframe, 1)}),
         std::nullopt,
         0x20,
         {},
         Stack().at(0, 0xE).at(8, kBase + 0x1234).at(32, kStack + 0x300),
         kBase + 0x1234,
         kStack + 0x300,
         {},
         true},
        {"chained info: the primary's alloc, then the chained entry's push (its prolog always run)",
         unwindInfo(4, 0, 0, {code(4, kAllocSmall, 1)}),
         unwindInfo(1, 0, 0, {code(1, kPush, kRbx)}),
         0x20,
         {},
         Stack().at(0x10, 0xB3).at(0x18, kCaller),
         kCaller,
         kStack + 0x20,
         {{kRbx, 0xB3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture = withFunction(c.info, c.chained);
        MemoryView memory = c.stack.view();
        Registers regs;
        // An offset of 0x20 is past the longest prolog above, 12 bytes, so there all the codes
        // apply.
        regs.rip = kBase + 0x1000 + c.ripOffset;
        regs.rsp() = kStack;
        for (auto [reg, value] : c.before)
            regs.gpr[reg] = value;
        bool machineFrame = false;
        Status status = unwindFrame(fixture.image(), memory, regs, machineFrame);
        ASSERT_TRUE(status.ok()) << status.error().message;
        EXPECT_EQ(regs.rip, c.rip);
        EXPECT_EQ(regs.rsp(), c.rsp);
        for (auto [reg, value] : c.after)
            EXPECT_EQ(regs.gpr[reg], value) << "register " << reg;
        EXPECT_EQ(machineFrame, c.machineFrame);
    }
}

TEST(UnwindFrame, LeafWithoutEntryReturnsThroughRsp) {
    // The only entry ends at 0x1100, so for 0x1700 nothing but the return address at rsp is
    // popped, and the alloc given here must not be applied.
    Fixture fixture = withFunction({4, 0, 0, {code(4, kAllocSmall, 1)}});
    Stack stack = Stack().at(0, kCaller);
    Registers regs;
    regs.rip = kBase + 0x1700; // no entry covers it
    regs.rsp() = kStack;
    // Starts as true to show that the call clears it.
    bool machineFrame = true;
    ASSERT_TRUE(unwindFrame(fixture.image(), stack.view(), regs, machineFrame).ok());
    EXPECT_EQ(regs.rip, kCaller);
    EXPECT_EQ(regs.rsp(), kStack + 8);
    EXPECT_FALSE(machineFrame);
}

TEST(UnwindFrame, ReturnAddressIsLookedUpAtTheCall) {
    // A call that ends the function: its return address is the next function's first byte.
    PeBuilder builder;
    builder.addFunction(0x1000, 0x1010, builder.addInfo({4, 0, 0, {code(4, kAllocSmall, 1)}}));
    builder.addFunction(0x1010, 0x1020, builder.addInfo({1, 0, 0, {code(1, kPush, kRbx)}}));
    auto file = builder.build();
    auto pe = parsePe(file);
    ASSERT_TRUE(pe.ok());
    LoadedImage image{&pe.value(), kBase, 0x3000};
    Stack stack = Stack().at(0x10, kCaller).at(0x8, 0xB3).at(0, kCaller);
    Registers regs;
    regs.rip = kBase + 0x1010;
    regs.rsp() = kStack;
    bool machineFrame = false;
    // The last argument says that rip is a return address, so the lookup uses 0x100f, in the first
    // function: 0x10 bytes come off, then the return address. Looked up at 0x1010, rip would stand
    // at offset 0 of the second function, before its push, and rsp would end at kStack + 8.
    ASSERT_TRUE(unwindFrame(image, stack.view(), regs, machineFrame, true).ok());
    EXPECT_EQ(regs.rsp(), kStack + 0x18); // the alloc of the first function, not the push of the second
}

TEST(UnwindFrame, DamagedUnwindDataIsAnError) {
    struct Case {
        const char* name;
        UnwindInfo info;
        const char* message;
    };
    // The first case lacks the slot that should hold the allocation's size. In the second, the 3
    // after the codes sets the version, which the other cases leave at its default.
    const Case cases[] = {
        {"codes that stop inside an operation", {7, 0, 0, {code(7, kAllocLarge, 0)}}, "tronqués"},
        {"an unknown version", {4, 0, 0, {code(4, kAllocSmall, 1)}, 3}, "version inconnue"},
        {"an unknown operation", {4, 0, 0, {code(4, 11, 0)}}, "inconnu"},
        {"set fpreg without a frame register", {4, 0, 0, {code(4, kSetFpreg, 0)}}, "registre de cadre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture = withFunction(c.info);
        // The memory from rsp on is readable and rip is past each prolog, so the error has to come
        // from the codes themselves.
        Stack stack = Stack().at(0x100, kCaller);
        Registers regs;
        regs.rip = kBase + 0x1020;
        regs.rsp() = kStack;
        bool machineFrame = false;
        Status status = unwindFrame(fixture.image(), stack.view(), regs, machineFrame);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().message.find(c.message), std::string::npos) << status.error().message;
    }
}

TEST(UnwindFrame, UnwindDataOutsideTheFileIsAnError) {
    PeBuilder builder;
    // The entry covers the address, but its unwind data would lie at 0x9000, beyond the
    // 0x3000-byte image.
    builder.addFunction(0x1000, 0x1100, 0x9000);
    auto file = builder.build();
    auto pe = parsePe(file);
    ASSERT_TRUE(pe.ok());
    Stack stack = Stack().at(0, kCaller);
    Registers regs;
    regs.rip = kBase + 0x1020;
    regs.rsp() = kStack;
    bool machineFrame = false;
    Status status = unwindFrame({&pe.value(), kBase, 0x3000}, stack.view(), regs, machineFrame);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("hors du fichier"), std::string::npos) << status.error().message;
}

TEST(UnwindFrame, ChainThatLoopsIsAnError) {
    PeBuilder builder;
    // The entry's data chains to itself: its RVA is the first the builder hands out.
    UnwindInfo looping{4, 0, 0, {code(4, kAllocSmall, 0)}};
    looping.chained = true;
    looping.chainBegin = 0x1000;
    looping.chainEnd = 0x1100;
    looping.chainInfo = 0x1c00;
    // The chain's target was written before this address was handed out, so the test stops here if
    // the two differ; the data would then not chain to itself.
    ASSERT_EQ(builder.addInfo(looping), 0x1c00u);
    builder.addFunction(0x1000, 0x1100, 0x1c00);
    auto file = builder.build();
    auto pe = parsePe(file);
    ASSERT_TRUE(pe.ok());
    // Leaves room for 512 turns of the 8-byte allocation, so the loop has to show in the chain and
    // not through rsp running off the stack.
    Stack stack(0x1000);
    Registers regs;
    regs.rip = kBase + 0x1020;
    regs.rsp() = kStack;
    bool machineFrame = false;
    Status status = unwindFrame({&pe.value(), kBase, 0x3000}, stack.view(), regs, machineFrame);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("chaîne"), std::string::npos) << status.error().message;
}

TEST(UnwindFrame, ReadOutsideTheCapturedMemoryIsAnError) {
    Fixture fixture = withFunction({1, 0, 0, {code(1, kPush, kRbx)}});
    // Covers 0x10000 to 0x1000f. The push takes the last word, at 0x10008, so the return address
    // would be at 0x10010, the address the message must give.
    Stack stack(0x10);
    Registers regs;
    regs.rip = kBase + 0x1020;
    regs.rsp() = kStack + 0x8; // the push reads [rsp], the return address is past the end
    bool machineFrame = false;
    Status status = unwindFrame(fixture.image(), stack.view(), regs, machineFrame);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("lecture hors de la mémoire capturée à 0x0000000000010010"),
              std::string::npos)
        << status.error().message;
}

// A walk through leaf frames only: `returns` return addresses into code no entry covers, then 0.
StackWalk leafWalk(std::size_t returns) {
    PeBuilder builder;
    auto file = builder.build();
    auto pe = parsePe(file);
    EXPECT_TRUE(pe.ok());
    Stack stack(8 * (returns + 1));
    for (std::size_t i = 0; i < returns; ++i)
        stack.at(8 * i, kBase + 0x1700);
    Registers regs;
    // The image has no function entries, so each frame is a leaf that takes 8 bytes off the stack.
    regs.rip = kBase + 0x1700;
    regs.rsp() = kStack;
    return walkStack({&pe.value(), kBase, 0x3000}, stack.view(), regs, kMaxFrames);
}

TEST(WalkStack, EndsAtAZeroReturnAddress) {
    StackWalk walk = leafWalk(63); // 64 frames with the first
    ASSERT_EQ(walk.frames.size(), 64u);
    EXPECT_EQ(walk.stop, "fin de la pile");
    EXPECT_EQ(walk.frames[0].source, FrameSource::Context);
    EXPECT_FALSE(walk.frames[0].returnAddress);
    EXPECT_EQ(walk.frames[63].source, FrameSource::Unwound);
    EXPECT_TRUE(walk.frames[63].returnAddress);
}

TEST(WalkStack, StopsAfter64Frames) {
    // The starting frame and 64 return addresses would make 65 frames, so the limit cuts off the
    // last and is given as the reason. With 63 the frames just fit, and the zero word ends the
    // walk instead.
    StackWalk walk = leafWalk(64);
    ASSERT_EQ(walk.frames.size(), 64u);
    EXPECT_EQ(walk.stop, "arrêt après 64 cadres");
}

TEST(WalkStack, StopsOnALoopInTheStack) {
    // push rbp; mov rbp, rsp: the saved rbp points at itself, so the second unwind comes back down the stack.
    Fixture fixture = withFunction({4, kRbp, 0, {code(4, kSetFpreg, 0), code(1, kPush, kRbp)}});
    // The first unwind sets rsp to rbp, kStack + 0x10, pops that same value back into rbp and
    // takes the return address at 0x18, leaving rsp at kStack + 0x20. The second reads the same
    // two slots and ends at kStack + 0x20 again; rsp has not moved up, so the walk stops with two
    // frames.
    Stack stack = Stack().at(0x10, kStack + 0x10).at(0x18, kBase + 0x1030);
    Registers regs;
    regs.rip = kBase + 0x1020;
    regs.rsp() = kStack;
    regs.gpr[kRbp] = kStack + 0x10;
    StackWalk walk = walkStack(fixture.image(), stack.view(), regs, kMaxFrames);
    ASSERT_EQ(walk.frames.size(), 2u);
    EXPECT_EQ(walk.frames[1].address, kBase + 0x1030);
    EXPECT_NE(walk.stop.find("boucle dans la pile"), std::string::npos) << walk.stop;
}

TEST(WalkStack, ScansForReturnAddressesAfterACall) {
    PeBuilder builder;
    builder.putCode(0x1200, {0xE8, 0, 0, 0, 0}); // call rel32, returning to 0x1205
    builder.putCode(0x1300, {0x41, 0xFF, 0xD3}); // call r11, returning to 0x1303
    auto file = builder.build();
    auto pe = parsePe(file);
    ASSERT_TRUE(pe.ok());
    // The scan passes over the first two words and takes the one at 0x10, since 0x1205 directly
    // follows the 5-byte call. That leaves rsp at 0x18. No entry covers 0x1204, so the next frame
    // is popped as a leaf and counts as Unwound, although 0x1303 follows a call too.
    Stack stack = Stack()
                      .at(0x00, 0x1234)          // not an address of the exe
                      .at(0x08, kBase + 0x1400)  // in the exe, but not after a call
                      .at(0x10, kBase + 0x1205)  // the return address found
                      .at(0x18, kBase + 0x1303); // the next frame's, a leaf's return
    Registers regs;
    regs.rip = 0x7ffe12345678; // in another module, whose tables we lack
    regs.rsp() = kStack;
    StackWalk walk = walkStack({&pe.value(), kBase, 0x3000}, stack.view(), regs, kMaxFrames);
    ASSERT_GE(walk.frames.size(), 3u);
    EXPECT_EQ(walk.frames[1].address, kBase + 0x1205);
    EXPECT_EQ(walk.frames[1].source, FrameSource::Scanned);
    EXPECT_TRUE(walk.frames[1].returnAddress);
    EXPECT_EQ(walk.frames[2].address, kBase + 0x1303);
    EXPECT_EQ(walk.frames[2].source, FrameSource::Unwound);
}

TEST(WalkStack, StopsWhenTheStackIsMissing) {
    PeBuilder builder;
    auto file = builder.build();
    auto pe = parsePe(file);
    ASSERT_TRUE(pe.ok());
    Stack stack(0x10);
    Registers regs;
    regs.rip = kBase + 0x1700;
    // The starting frame comes from the registers and needs no memory, so it is kept. Reading its
    // return address at 0x11000 fails, and that error becomes the reason for stopping.
    regs.rsp() = kStack + 0x1000; // outside the captured stack
    StackWalk walk = walkStack({&pe.value(), kBase, 0x3000}, stack.view(), regs, kMaxFrames);
    ASSERT_EQ(walk.frames.size(), 1u);
    EXPECT_NE(walk.stop.find("lecture hors de la mémoire capturée"), std::string::npos) << walk.stop;
}

} // namespace
} // namespace tolvarin::dump
