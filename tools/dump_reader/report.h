#pragma once
// The crashing thread of a dump, as text: the exception, then one line a frame with its module and offset
// and, for the exe's frames, the function and source line.
#include "base/error.h"
#include "minidump.h"
#include "pe_image.h"
#include "symbolize.h"
#include "unwind.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvarin::dump {

// Frames past this are left out: a deeper stack is a runaway recursion, whose top is what matters.
inline constexpr std::size_t kMaxFrames = 64;

// Names link-time addresses (a stand-in in tests, addr2line otherwise).
using Namer = std::function<Result<std::vector<Symbol>>(const std::vector<std::uint64_t>&)>;

// `exeName` picks the exe's module in the dump's list (by its file name, letter case ignored).
Result<std::string> crashReport(const Minidump& dump, const PeImage& exe, const std::string& exeName,
                                const Namer& namer);

std::string exceptionName(std::uint32_t code);

} // namespace tolvarin::dump
