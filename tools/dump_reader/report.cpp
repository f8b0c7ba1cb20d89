/*
 * Writes the crash report as text: the exception, one entry per stack frame, then the reason the
 * walk stopped. crashReport finds the exe's module in the dump, walks the stack from the
 * exception's context and converts the addresses inside the exe to link-time ones, which go to the
 * namer in a single call. A second pass over the same frames prints them and pairs names with
 * frames by position alone. Failing to get names only adds a warning, while a missing exception or
 * module is an error.
 */
#include "report.h"

#include "base/format.h"
#include "base/text.h"

namespace tolvarin::dump {

// Unknown codes get a general label; the report prints the number beside it, so nothing is lost.
std::string exceptionName(std::uint32_t code) {
    switch (code) {
    case 0xC0000005:
        return "EXCEPTION_ACCESS_VIOLATION";
    case 0xC0000006:
        return "EXCEPTION_IN_PAGE_ERROR";
    case 0xC000001D:
        return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case 0xC0000094:
        return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case 0xC0000096:
        return "EXCEPTION_PRIV_INSTRUCTION";
    case 0xC00000FD:
        return "EXCEPTION_STACK_OVERFLOW";
    case 0xC0000374:
        return "STATUS_HEAP_CORRUPTION";
    case 0xC0000409:
        return "STATUS_STACK_BUFFER_OVERRUN";
    case 0x80000003:
        return "EXCEPTION_BREAKPOINT";
    case 0x20474343:
        return "exception C++ (GCC)";
    default:
        return "exception inconnue";
    }
}

namespace {

// Compares the last path element without regard to ASCII case, as the dump gives full paths. The
// fallback on the first module also requires the same image size; otherwise the result is null.
const DumpModule* findExeModule(const Minidump& dump, const PeImage& exe, const std::string& exeName) {
    for (const auto& module : dump.modules) {
        if (base::equalsIgnoringAsciiCase(baseName(module.name), exeName))
            return &module;
    }
    // A renamed exe: the process's own image comes first in the list.
    if (!dump.modules.empty() && dump.modules.front().size == exe.sizeOfImage)
        return &dump.modules.front();
    return nullptr;
}

// For an access violation, the first parameter is the kind of access and the second the address
// touched: {1, 0x10} is a write at 0x10. Other codes, or too few parameters, add nothing to the
// line.
std::string accessDetail(const DumpException& exception) {
    if (exception.code != 0xC0000005 || exception.parameters.size() < 2)
        return {};
    const char* kind = exception.parameters[0] == 0   ? "lecture"
                       : exception.parameters[0] == 1 ? "écriture"
                                                      : "exécution";
    return base::format(", %s à %s", kind, hex(exception.parameters[1]));
}

} // namespace

Result<std::string> crashReport(const Minidump& dump, const PeImage& exe, const std::string& exeName,
                                const Namer& namer) {
    if (!dump.exception)
        return Error{"le vidage ne contient pas d'exception"};
    const DumpException& exception = *dump.exception;
    const DumpModule* module = findExeModule(dump, exe, exeName);
    if (!module)
        return base::errorf("le module %s n'est pas dans la liste des modules du vidage", exeName);

    std::string out = base::format("Exception %s (%s%s) à %s, fil %d\n", hex(exception.code, 8),
                                   exceptionName(exception.code), accessDetail(exception),
                                   hex(exception.address), exception.threadId);
    // A different size only warns, and the walk goes on with the exe as given. Equal sizes do not
    // prove that the builds are the same.
    if (module->size != exe.sizeOfImage)
        out += base::format("attention : l'image de %s fait %s octets dans le vidage et %s dans l'exécutable "
                            "donné : ce n'est peut-être pas la même version\n",
                            exeName, hex(module->size, 0), hex(exe.sizeOfImage, 0));

    LoadedImage image{&exe, module->base, module->size};
    Registers start = exception.context;
    // The first frame's address is replaced before the two loops below, so both see the same
    // value. This relies on the walk returning at least one frame.
    StackWalk walk = walkStack(image, dump.memory, start, kMaxFrames);
    // Frame #0 is the faulting instruction as the exception record gives it.
    walk.frames.front().address = exception.address;

    std::vector<std::uint64_t> linkAddresses;
    for (const auto& frame : walk.frames) {
        // Rebases the address: loaded at 0x7ff600000000 and linked at 0x140000000, 0x7ff600001234
        // becomes 0x140001234. A return address points after its call, perhaps at another line or
        // function, so one byte is taken off to land inside the call: 0x140001233.
        if (image.holds(frame.address))
            linkAddresses.push_back(exe.imageBase + (frame.address - image.base) -
                                    (frame.returnAddress ? 1 : 0));
    }
    std::vector<Symbol> symbols;
    if (!linkAddresses.empty()) {
        auto named = namer(linkAddresses);
        if (named.ok())
            symbols = std::move(named.value());
        else
            out += base::format("attention : noms indisponibles : %s\n", named.error().message);
    }

    // Index into `symbols`, which has no entry for frames outside the exe. It must advance for
    // each frame that passes the same holds() test as above, named or not, or later names would
    // shift to the wrong frames.
    std::size_t next = 0;
    for (std::size_t i = 0; i < walk.frames.size(); ++i) {
        const StackFrame& frame = walk.frames[i];
        // Searches all the modules, so a frame in a system DLL still gets its module and offset.
        const DumpModule* owner = moduleAt(dump, frame.address);
        std::string place =
            owner ? base::format("%s+%s", baseName(owner->name), hex(frame.address - owner->base, 0))
                  : std::string("?");
        out += base::format("#%d  %s  %s", i, hex(frame.address), place);
        if (image.holds(frame.address)) {
            // Null when the namer failed or returned fewer entries than addresses; the frame is
            // then printed without a name.
            const Symbol* symbol = next < symbols.size() ? &symbols[next] : nullptr;
            ++next;
            if (symbol && !symbol->empty()) {
                out += "  " + symbol->front().function;
                if (!symbol->front().location.empty())
                    out += "  " + symbol->front().location;
            }
            if (frame.source == FrameSource::Scanned)
                out += "  (scan)";
            out += "\n";
            // The first entry is already on the frame's line; the others are the functions it was
            // inlined into, one line each.
            for (std::size_t k = 1; symbol && k < symbol->size(); ++k)
                out += base::format("      en ligne dans %s  %s\n", (*symbol)[k].function,
                                    (*symbol)[k].location);
        } else {
            if (frame.source == FrameSource::Scanned)
                out += "  (scan)";
            out += "\n";
        }
    }
    out += base::format("-- %s\n", walk.stop);
    return out;
}

} // namespace tolvarin::dump
