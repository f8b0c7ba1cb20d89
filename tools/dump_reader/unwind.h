#pragma once
// The x64 stack walk of one thread: each frame of the exe unwound with its .pdata/.xdata unwind codes (a
// function without an entry is a leaf: its return address is at [rsp]), and, where that cannot go on (an
// address outside the exe, stack memory missing, damaged unwind data), the stack scanned for the next return
// address into the exe's code.
#include "base/error.h"
#include "minidump.h"
#include "pe_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin::dump {

// Where the exe lies in the dumped process.
struct LoadedImage {
    const PeImage* pe = nullptr;
    std::uint64_t base = 0;
    std::uint64_t size = 0;
    bool holds(std::uint64_t address) const { return address >= base && address - base < size; }
};

enum class FrameSource { Context, Unwound, Scanned };

struct StackFrame {
    std::uint64_t address = 0;
    FrameSource source = FrameSource::Context;
    // The address follows a call: its line is the call's (address - 1), not the next instruction's.
    bool returnAddress = false;
};

struct StackWalk {
    std::vector<StackFrame> frames;
    std::string stop; // why the walk ended, in French
};

// One frame of the exe up: `regs` become the caller's. Fails on damaged unwind data or a read outside the
// captured memory; `machineFrame` tells that the new rip is an interrupted instruction, not a return address.
// For a return address (`afterCall`), the function is the one holding the call, at rip - 1.
Status unwindFrame(const LoadedImage& image, const MemoryView& memory, Registers& regs, bool& machineFrame,
                   bool afterCall = false);

// Frames from `start` (frame #0) up, at most `maxFrames`.
StackWalk walkStack(const LoadedImage& image, const MemoryView& memory, const Registers& start,
                    std::size_t maxFrames);

} // namespace tolvarin::dump
