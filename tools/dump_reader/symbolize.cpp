/*
 * Turns link-time addresses into function names and source places in two passes. symbolize starts
 * addr2line with all the addresses on its command line, collects the output through a pipe and
 * hands the text to parseAddr2line, which cuts it into one Symbol per address and refuses a count
 * other than the one asked for. fillFromSymbols then works on such a list in place, using a symbol
 * table for the entries still unnamed. Index i stands for the same address throughout, so no step
 * may drop or reorder an entry.
 */
#include "symbolize.h"

#include "base/format.h"
#include "bytes.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvarin::dump {

namespace {

// addr2line's answer for a few hundred addresses is a few kilobytes; anything past this is not its answer.
constexpr std::size_t kMaxOutput = 16 * 1024 * 1024;

// Tells where one address's block ends and the next begins, since a block has no fixed number of
// lines. At least one digit must follow the prefix, so "0x" alone is refused.
bool isAddressLine(std::string_view line) {
    if (line.size() < 3 || line.substr(0, 2) != "0x")
        return false;
    for (char c : line.substr(2)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

Result<std::vector<Symbol>> parseAddr2line(std::string_view output, std::size_t addresses) {
    std::vector<std::string_view> lines;
    while (!output.empty()) {
        auto end = output.find('\n');
        std::string_view line = output.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        output.remove_prefix(end + 1);
    }
    std::vector<Symbol> symbols;
    for (std::size_t i = 0; i < lines.size();) {
        if (lines[i].empty()) {
            ++i;
            continue;
        }
        if (!isAddressLine(lines[i]))
            return base::errorf("réponse inattendue d'addr2line : %q", lines[i]);
        ++i;
        Symbol symbol;
        // Takes pairs up to the next address: four lines after an address yield two places. A
        // function line left alone at the very end of the output stays unread here, and the outer
        // loop then refuses it as an unexpected answer.
        while (i + 1 < lines.size() && !isAddressLine(lines[i]) && !lines[i].empty()) {
            symbol.push_back({std::string(lines[i]), std::string(lines[i + 1])});
            i += 2;
        }
        symbols.push_back(std::move(symbol));
    }
    if (symbols.size() != addresses)
        return base::errorf("addr2line a répondu pour %d adresses sur %d", symbols.size(), addresses);
    return symbols;
}

Result<std::vector<Symbol>> symbolize(const std::string& addr2line, const std::string& debugFile,
                                      const std::vector<std::uint64_t>& addresses) {
    // -a prints each address on its own line, the separator parseAddr2line depends on; -i adds the
    // further pairs for inlined code.
    std::vector<std::string> args{addr2line, "-a", "-f", "-C", "-i", "-e", debugFile};
    for (auto address : addresses)
        args.push_back(hex(address, 0));
    // argv points into the strings of args, so args must not change until the process has been
    // started.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return base::errorf("impossible de créer un tube : %s", std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t child = 0;
    // posix_spawnp returns the error number itself, which is why the message below uses spawned
    // and not errno.
    int spawned = posix_spawnp(&child, addr2line.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed before the read loop: while it is open,
    // read never reports the end of the output and the loop would hang once addr2line has exited.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return base::errorf("impossible de lancer %s : %s", addr2line, std::strerror(spawned));
    }
    std::string output;
    char buffer[65536];
    bool tooLong = false;
    while (true) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (output.size() + static_cast<std::size_t>(n) > kMaxOutput) {
            tooLong = true;
            break;
        }
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    // After an early stop the child may still be running, so it is killed before the wait. The
    // wait itself happens on both paths, so that no zombie is left.
    if (tooLong)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (tooLong)
        return base::errorf("réponse d'%s trop longue", addr2line);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return base::errorf("%s a échoué sur %s", addr2line, debugFile);
    return parseAddr2line(output, addresses.size());
}

void fillFromSymbols(std::vector<Symbol>& symbols, const std::vector<std::uint64_t>& linkAddresses,
                     std::uint64_t imageBase, const std::vector<FunctionSymbol>& table, const PeImage* code) {
    // A list shorter than the addresses, even an empty one, gains empty symbols here, so the table
    // can still name them.
    symbols.resize(linkAddresses.size());
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        Symbol& symbol = symbols[i];
        if (!symbol.empty() && symbol.front().function != "??")
            continue;
        // The table is searched by 32-bit offset: 0x140001010 with base 0x140000000 becomes
        // 0x1010. An address whose offset would not survive the cast keeps the entry it has.
        if (linkAddresses[i] < imageBase || linkAddresses[i] - imageBase > 0xFFFFFFFF)
            continue;
        std::string name =
            nameBySymbols(table, static_cast<std::uint32_t>(linkAddresses[i] - imageBase), code);
        if (name.empty() && symbol.empty())
            continue;
        // A place without a line says nothing true (addr2line gives a nearby unit's file for code it has no
        // line for).
        std::string location = symbol.empty() ? std::string() : symbol.front().location;
        if (location.ends_with(":?") || location.ends_with(":0"))
            location.clear();
        symbol = {{name.empty() ? std::string("??") : name, location}};
    }
}

} // namespace tolvarin::dump
