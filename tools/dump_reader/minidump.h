#pragma once
// A Windows x64 minidump, read for a post-mortem stack: the threads and their stack memory, the modules, the
// exception with its context, and the captured memory ranges. Views point into the file's bytes, which the
// caller keeps alive.
#include "base/error.h"
#include "bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvarin::dump {

// The integer registers in the order of the x64 unwind codes (rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8-r15)
// and the instruction pointer.
struct Registers {
    std::array<std::uint64_t, 16> gpr{};
    std::uint64_t rip = 0;
    std::uint64_t& rsp() { return gpr[4]; }
    std::uint64_t rsp() const { return gpr[4]; }
};

struct MemoryRange {
    std::uint64_t start = 0;
    Bytes bytes;
};

// The memory captured in a dump: reads succeed only inside one captured range.
class MemoryView {
public:
    void add(MemoryRange range) { ranges_.push_back(range); }
    std::optional<std::uint64_t> read64(std::uint64_t address) const;
    // The range holding `address`, when one does.
    const MemoryRange* find(std::uint64_t address) const;

private:
    std::vector<MemoryRange> ranges_;
};

struct DumpThread {
    std::uint32_t id = 0;
    MemoryRange stack;
};

struct DumpModule {
    std::uint64_t base = 0;
    std::uint32_t size = 0;
    std::string name; // the full path as the dump gives it, UTF-8
};

struct DumpException {
    std::uint32_t threadId = 0;
    std::uint32_t code = 0;
    std::uint64_t address = 0;
    std::vector<std::uint64_t> parameters;
    Registers context;
};

struct Minidump {
    std::vector<DumpThread> threads;
    std::vector<DumpModule> modules;
    std::optional<DumpException> exception;
    MemoryView memory; // thread stacks and the memory lists
};

Result<Minidump> parseMinidump(Bytes file);

// The module whose image holds `address`.
const DumpModule* moduleAt(const Minidump& dump, std::uint64_t address);

// The last path element of a Windows or POSIX path.
std::string baseName(const std::string& path);

} // namespace tolvarin::dump
