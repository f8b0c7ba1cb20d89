// read_dump DUMP EXE [SYMBOLS]: the crashing thread of a minidump of the exe, with function names and source
// lines. EXE gives the unwind tables (the shipped exe keeps them); SYMBOLS, the .debug file or the folder
// holding it, gives the DWARF (without it, the exe's own).
#include "base/format.h"
#include "report.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

using namespace tolvarin;
using namespace tolvarin::dump;

namespace {

// A dump of a 64-bit process with full memory can be large; a file past this is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{4} << 30;

Result<std::vector<std::uint8_t>> readWhole(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error)
        return base::errorf("impossible de lire %s : %s", path.string(), error.message());
    if (size > kMaxFileBytes)
        return base::errorf("%s est trop grand (%d octets)", path.string(), size);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return base::errorf("impossible de lire %s", path.string());
    return bytes;
}

Result<std::string> debugFileFor(const std::filesystem::path& exe, const char* symbols) {
    if (!symbols)
        return exe.string();
    std::filesystem::path given(symbols);
    std::error_code error;
    if (std::filesystem::is_directory(given, error)) {
        auto inside = given / (exe.filename().string() + ".debug");
        if (!std::filesystem::is_regular_file(inside, error))
            return base::errorf("pas de %s dans %s", inside.filename().string(), given.string());
        return inside.string();
    }
    if (!std::filesystem::is_regular_file(given, error))
        return base::errorf("fichier de symboles introuvable : %s", given.string());
    return given.string();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage : read_dump VIDAGE EXE [SYMBOLES]\n"
                     "  SYMBOLES : le fichier .debug de la version, ou le dossier qui le contient\n";
        return 2;
    }
    std::filesystem::path exePath(argv[2]);
    auto dumpBytes = readWhole(argv[1]);
    auto exeBytes = readWhole(exePath);
    auto debugFile = debugFileFor(exePath, argc == 4 ? argv[3] : nullptr);
    for (const Error* error :
         {dumpBytes.ok() ? nullptr : &dumpBytes.error(), exeBytes.ok() ? nullptr : &exeBytes.error(),
          debugFile.ok() ? nullptr : &debugFile.error()}) {
        if (error) {
            std::cerr << "read_dump : " << error->message << "\n";
            return 1;
        }
    }
    auto dump = parseMinidump(*dumpBytes);
    if (!dump.ok()) {
        std::cerr << "read_dump : " << argv[1] << " : " << dump.error().message << "\n";
        return 1;
    }
    auto exe = parsePe(*exeBytes);
    if (!exe.ok()) {
        std::cerr << "read_dump : " << argv[2] << " : " << exe.error().message << "\n";
        return 1;
    }
    // The symbol table names what the DWARF does not cover (code built without -g).
    std::vector<FunctionSymbol> table;
    Result<std::vector<std::uint8_t>> debugBytes = std::vector<std::uint8_t>{};
    const std::vector<std::uint8_t>* symbolFile = &*exeBytes;
    if (*debugFile != exePath.string()) {
        debugBytes = readWhole(*debugFile);
        symbolFile = debugBytes.ok() ? &*debugBytes : nullptr;
    }
    if (symbolFile) {
        auto symbolImage = parsePe(*symbolFile, false);
        if (symbolImage.ok())
            table = symbolImage->functionSymbols();
    }
    std::string addr2line = "x86_64-w64-mingw32-addr2line";
    Namer namer = [&](const std::vector<std::uint64_t>& addresses) -> Result<std::vector<Symbol>> {
        auto named = symbolize(addr2line, *debugFile, addresses);
        if (!named.ok() && table.empty())
            return named.error();
        if (!named.ok())
            std::cerr << "read_dump : " << named.error().message
                      << " ; noms de la table des symboles seuls\n";
        std::vector<Symbol> symbols = named.ok() ? std::move(named.value()) : std::vector<Symbol>{};
        fillFromSymbols(symbols, addresses, exe->imageBase, table, &*exe);
        return symbols;
    };
    auto report = crashReport(*dump, *exe, exePath.filename().string(), namer);
    if (!report.ok()) {
        std::cerr << "read_dump : " << report.error().message << "\n";
        return 1;
    }
    std::cout << *report;
    return 0;
}
