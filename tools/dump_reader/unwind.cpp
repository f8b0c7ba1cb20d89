/*
 * Walks a thread's stack from its saved registers, reading only memory captured in the dump.
 * walkStack loops over the frames and asks unwindFrame for the caller of each; that looks up the
 * function's entry, lets applyUnwindInfo undo the prolog code by code, then pops the return
 * address. When this fails, walkStack drops the half-changed registers and scans the stack upward
 * for a value that followsCall accepts. The order of the codes matters, because each pop reads at
 * the rsp that the step before it left.
 */
#include "unwind.h"

#include "base/format.h"

namespace tolvarin::dump {

namespace {

// The low four bits of a code's second byte. The values are those of the x64 unwind format, so
// they cannot be renumbered.
enum UnwindOp : std::uint8_t {
    kPushNonvol = 0,
    kAllocLarge = 1,
    kAllocSmall = 2,
    kSetFpreg = 3,
    kSaveNonvol = 4,
    kSaveNonvolFar = 5,
    kOldSaveXmm = 6, // version 2: an epilog description, one slot
    kOldSaveXmmFar = 7,
    kSaveXmm128 = 8,
    kSaveXmm128Far = 9,
    kPushMachframe = 10,
};

constexpr std::uint8_t kChainInfo = 0x4;
// Chained entries of one function; a longer chain is a loop in damaged data.
constexpr int kMaxChain = 32;
// How far the scan looks for a return address above rsp.
constexpr std::uint64_t kScanBytes = 256 * 1024;

Error readError(std::uint64_t address) {
    return base::errorf("lecture hors de la mémoire capturée à %s", hex(address));
}

Result<std::uint64_t> load(const MemoryView& memory, std::uint64_t address) {
    auto value = memory.read64(address);
    if (!value)
        return readError(address);
    return *value;
}

// Applies one unwind info block. `offsetInFunction` is where rip lies in the function (codes of the prolog
// not yet run are skipped); chained blocks pass no offset, their prolog has always run.
Status applyUnwindInfo(const PeImage& pe, const MemoryView& memory, std::uint32_t infoRva,
                       std::optional<std::uint32_t> offsetInFunction, Registers& regs, bool& machineFrame,
                       int depth) {
    if (depth > kMaxChain)
        return Error{"données de déroulement endommagées : chaîne trop longue"};
    auto header = pe.atRva(infoRva, 4);
    if (!header)
        return base::errorf("données de déroulement hors du fichier (RVA %s)", hex(infoRva, 0));
    // The first byte packs two fields: 0x21 gives version 1 in the low three bits and flags 4, a
    // chained entry, in the high five.
    std::uint8_t version = (*header)[0] & 0x7;
    std::uint8_t flags = (*header)[0] >> 3;
    std::uint8_t prologSize = (*header)[1];
    std::uint8_t codeCount = (*header)[2];
    std::uint8_t frameRegister = (*header)[3] & 0xF;
    // Stored in units of 16 bytes: a high half of 2 means the frame register points 32 bytes above
    // the frame base.
    std::uint64_t frameOffset = static_cast<std::uint64_t>((*header)[3] >> 4) * 16;
    if (version != 1 && version != 2)
        return base::errorf("données de déroulement de version inconnue (%d)", version);
    // The sum is made in 64 bits, so that an infoRva near the 32-bit limit cannot wrap round to
    // the start of the image.
    auto codes = pe.atRva(std::uint64_t{infoRva} + 4, std::uint64_t{codeCount} * 2);
    if (!codes)
        return Error{"codes de déroulement hors du fichier"};
    auto slot = [&](std::size_t i) {
        return static_cast<std::uint16_t>((*codes)[2 * i] | ((*codes)[2 * i + 1] << 8));
    };

    // The frame base that saved registers are found from: the frame register's value less its offset once the
    // prolog has set it, rsp otherwise.
    bool inProlog = offsetInFunction && *offsetInFunction < prologSize;
    std::uint64_t frameBase = regs.rsp();
    if (frameRegister != 0) {
        bool frameSet = true;
        // Inside the prolog the frame register may still hold the caller's value. It serves as the
        // base only if the code that sets it has an offset at or below rip's, that is, if that
        // instruction has already run.
        if (inProlog) {
            frameSet = false;
            for (std::size_t i = 0; i < codeCount; ++i) {
                std::uint8_t op = (*codes)[2 * i + 1] & 0xF;
                if (op == kSetFpreg && (*codes)[2 * i] <= *offsetInFunction)
                    frameSet = true;
            }
        }
        if (frameSet)
            frameBase = regs.gpr[frameRegister] - frameOffset;
    }

    for (std::size_t i = 0; i < codeCount;) {
        std::uint8_t codeOffset = (*codes)[2 * i];
        std::uint8_t op = (*codes)[2 * i + 1] & 0xF;
        std::uint8_t info = (*codes)[2 * i + 1] >> 4;
        // The slot count is worked out for skipped codes too: they must be stepped over together
        // with their operands, or an operand would be read as the next operation.
        std::size_t slots = 1;
        switch (op) {
        case kAllocLarge:
            slots = info == 0 ? 2 : 3;
            break;
        case kSaveNonvol:
            slots = 2;
            break;
        case kSaveNonvolFar:
            slots = 3;
            break;
        case kOldSaveXmm:
            slots = version == 2 ? 1 : 2;
            break;
        case kOldSaveXmmFar:
            slots = 3;
            break;
        case kSaveXmm128:
            slots = 2;
            break;
        case kSaveXmm128Far:
            slots = 3;
            break;
        default:
            break;
        }
        // Checked before slot(i + 1) and slot(i + 2) are used, so an operand is never read past
        // the codes fetched above.
        if (i + slots > codeCount)
            return Error{"codes de déroulement tronqués"};
        // A code's offset is where the instruction it describes ends. With rip at offset 5, a code
        // at 5 has run and is undone, while one at 9 has not and is skipped.
        bool applies = !inProlog || codeOffset <= *offsetInFunction;
        if (op == kOldSaveXmm && version == 2)
            applies = false;
        if (applies) {
            switch (op) {
            case kPushNonvol: {
                // Codes are stored with the prolog's last step first, so array order undoes them
                // in the right order. The load comes before rsp moves past the saved value.
                TOLVARIN_TRY_ASSIGN(regs.gpr[info], load(memory, regs.rsp()));
                regs.rsp() += 8;
                break;
            }
            case kAllocLarge:
                // With info 0 one slot holds the size in units of 8: 0x20 frees 256 bytes.
                // Otherwise two slots hold the size in bytes, low half first: 0x0010 and 0x0001
                // free 0x10010.
                regs.rsp() += info == 0 ? std::uint64_t{slot(i + 1)} * 8
                                        : (std::uint64_t{slot(i + 1)} | (std::uint64_t{slot(i + 2)} << 16));
                break;
            case kAllocSmall:
                // Covers 8 to 128 bytes: info 3 frees 3 * 8 + 8 = 32.
                regs.rsp() += std::uint64_t{info} * 8 + 8;
                break;
            case kSetFpreg:
                if (frameRegister == 0)
                    return Error{"données de déroulement endommagées : registre de cadre absent"};
                // Brings rsp back even if the function body moved it by an amount the codes do not
                // record. This relies on the frame register not having been restored yet; its own
                // push was earlier in the prolog, so its code comes later.
                regs.rsp() = regs.gpr[frameRegister] - frameOffset;
                break;
            case kSaveNonvol: {
                TOLVARIN_TRY_ASSIGN(regs.gpr[info], load(memory, frameBase + std::uint64_t{slot(i + 1)} * 8));
                break;
            }
            case kSaveNonvolFar: {
                // Unlike the near form, this offset is in bytes and is not scaled by 8.
                std::uint64_t offset = std::uint64_t{slot(i + 1)} | (std::uint64_t{slot(i + 2)} << 16);
                TOLVARIN_TRY_ASSIGN(regs.gpr[info], load(memory, frameBase + offset));
                break;
            }
            case kPushMachframe: {
                // The processor pushes rip, cs, flags, rsp and ss, so rsp lies 24 bytes above rip;
                // info tells of an error code below them. With rsp 0x1000 and info 1, rip is read
                // at 0x1008 and rsp at 0x1020.
                std::uint64_t at = regs.rsp() + (info ? 8 : 0);
                TOLVARIN_TRY_ASSIGN(regs.rip, load(memory, at));
                TOLVARIN_TRY_ASSIGN(regs.rsp(), load(memory, at + 24));
                machineFrame = true;
                break;
            }
            case kOldSaveXmm:
            case kOldSaveXmmFar:
            case kSaveXmm128:
            case kSaveXmm128Far:
                break; // vector registers play no part in the walk
            default:
                return base::errorf("code de déroulement inconnu (%d)", op);
            }
        }
        i += slots;
    }

    if (flags & kChainInfo) {
        // The chained entry follows the codes, padded to an even number of slots: with 3 codes it
        // starts 4 + 2 * 4 = 12 bytes after infoRva. Its third 32-bit field, at offset 8, is the
        // next block's address.
        std::uint64_t chainedAt =
            std::uint64_t{infoRva} + 4 + 2 * (std::uint64_t{codeCount} + (codeCount & 1));
        auto chained = pe.atRva(chainedAt, 12);
        if (!chained)
            return Error{"entrée chaînée hors du fichier"};
        return applyUnwindInfo(pe, memory, *read32(*chained, 8), std::nullopt, regs, machineFrame, depth + 1);
    }
    return {};
}

// Whether the bytes before `rva` end with a call instruction (E8 rel32, or FF /2 in its register and memory
// forms), as a return address's do.
bool followsCall(const PeImage& pe, std::uint64_t rva) {
    // Seven bytes is the longest call form tested, so an address nearer the start of the image is
    // refused rather than letting rva - 7 wrap.
    if (rva < 7 || !pe.isCode(rva - 1))
        return false;
    auto before = pe.atRva(rva - 7, 7);
    if (!before)
        return false;
    // E8 and its four-byte operand take five bytes, which puts the opcode at index 7 - 5 = 2.
    if ((*before)[2] == 0xE8)
        return true;
    // The FF form has a variable length, so each possible start is tried. FF D0 matches at length
    // 2: bits 3 to 5 of D0 are 2. Other bytes can match by chance, so this is a sign of a call and
    // not a proof.
    for (std::size_t length = 2; length <= 7; ++length) {
        std::size_t at = 7 - length;
        if ((*before)[at] == 0xFF && (((*before)[at + 1] >> 3) & 7) == 2)
            return true;
    }
    return false;
}

} // namespace

Status unwindFrame(const LoadedImage& image, const MemoryView& memory, Registers& regs, bool& machineFrame,
                   bool afterCall) {
    machineFrame = false;
    // A call can be the last instruction of its function, and its return address then belongs to
    // whatever comes next. One byte back is still inside the call: return address 0x1050 is looked
    // up as 0x104F.
    std::uint32_t rva = static_cast<std::uint32_t>(regs.rip - image.base - (afterCall ? 1 : 0));
    const RuntimeFunction* function = image.pe->functionAt(rva);
    if (function)
        TOLVARIN_TRY(applyUnwindInfo(*image.pe, memory, function->unwindInfo, rva - function->begin, regs,
                                     machineFrame, 0));
    // With the prolog undone, or for a function without an entry, rsp points at the return
    // address. A machine frame has already supplied both rip and rsp, so popping again would lose
    // the interrupted frame.
    if (!machineFrame) {
        TOLVARIN_TRY_ASSIGN(regs.rip, load(memory, regs.rsp()));
        regs.rsp() += 8;
    }
    return {};
}

StackWalk walkStack(const LoadedImage& image, const MemoryView& memory, const Registers& start,
                    std::size_t maxFrames) {
    StackWalk walk;
    Registers regs = start;
    walk.frames.push_back({regs.rip, FrameSource::Context, false});
    while (true) {
        // The unwinding works on a copy because a failure can come after some codes have been
        // applied; regs must stay intact for the scan and for the rsp check.
        Registers caller = regs;
        bool machineFrame = false;
        FrameSource source = FrameSource::Unwound;
        bool afterCall = walk.frames.back().returnAddress;
        Status unwound = image.holds(regs.rip) ? unwindFrame(image, memory, caller, machineFrame, afterCall)
                                               : Status{Error{"adresse hors de l'exécutable"}};
        if (!unwound.ok()) {
            // Look above rsp for the next return address into the exe's code.
            const MemoryRange* range = memory.find(regs.rsp());
            bool found = false;
            if (range) {
                std::uint64_t end = range->start + range->bytes.size();
                // Goes up in steps of 8 from rsp, at most 32768 values, and stops where fewer than
                // 8 captured bytes remain, which keeps the read64 below within the range.
                for (std::uint64_t at = regs.rsp(); at + 8 <= end && at - regs.rsp() < kScanBytes; at += 8) {
                    std::uint64_t value = *read64(range->bytes, at - range->start);
                    if (image.holds(value) && followsCall(*image.pe, value - image.base)) {
                        // Starts again from the unchanged registers and sets only rip and rsp, as
                        // if the return had just run. The other registers keep the current frame's
                        // values, since a scan cannot tell what the caller had in them.
                        caller = regs;
                        caller.rip = value;
                        caller.rsp() = at + 8;
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                walk.stop = image.holds(regs.rip) ? unwound.error().message
                                                  : "plus aucune adresse de retour dans l'exécutable";
                return walk;
            }
            source = FrameSource::Scanned;
            machineFrame = false;
        }
        if (caller.rip == 0) {
            walk.stop = "fin de la pile";
            return walk;
        }
        // The stack grows downward, so a caller's rsp must be higher than its callee's. Requiring
        // this at each step means the walk cannot circle among the same frames.
        if (caller.rsp() <= regs.rsp()) {
            walk.stop =
                base::format("boucle dans la pile (rsp %s après %s)", hex(caller.rsp()), hex(regs.rsp()));
            return walk;
        }
        if (walk.frames.size() >= maxFrames) {
            walk.stop = base::format("arrêt après %d cadres", maxFrames);
            return walk;
        }
        regs = caller;
        // The next turn reads this flag back as afterCall, so the rip of a machine frame is looked
        // up as it is, without stepping one byte back.
        walk.frames.push_back({regs.rip, source, !machineFrame});
    }
}

} // namespace tolvarin::dump
