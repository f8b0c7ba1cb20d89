// The crash handler. A crashed process may hold its heap's lock on any thread, so nothing here allocates or
// loads a library once a crash has begun: at install the folder is made, dbghelp's MiniDumpWriteDump looked
// up, the path written up to the time into a fixed buffer, and a thread started that waits for a crash. The
// unhandled-exception filter, on the crashed thread, only stamps the time into the record, wakes that thread
// and waits for it; the thread opens the file, writes the dump, prunes the folder to three dumps and answers.
// std::terminate and abort raise an exception of ours, so that the one filter writes every dump.
#include "platform/crash/crash_dump.h"

#include "base/format.h"
#include "platform/crash/crash_dump_win32.h"
#include "platform/files/files.h"
#include "platform/os/handle_win32.h"
#include "platform/os/text_win32.h"

#include <windows.h>

#include <dbghelp.h>

#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <exception>

namespace tolvarin::platform {
namespace crash {
namespace {

// Exception codes of ours (customer bit set) for the crashes that raise no exception of their own.
constexpr DWORD kTerminateCode = 0xE0746D01;
constexpr DWORD kAbortCode = 0xE0746D02;
// How long the crashed thread waits for the dump before the process ends all the same.
constexpr DWORD kDumpWaitMs = 60000;
// The room kept on a thread's stack for the filter after a stack overflow.
constexpr ULONG kStackGuarantee = 64 * 1024;
// The longest path the handler writes, the long-path form's prefix included.
constexpr std::size_t kPathCapacity = 4096;
constexpr std::size_t kProgramCapacity = 64;

using WriteDump = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// Everything the handler uses, made at install; static, so that a crash finds it without allocating.
struct Record {
    WriteDump writeDump = nullptr;
    // The two events live as long as the process, as plain handles: an owner would add a static destructor
    // that could close them under a crash on another thread during exit.
    HANDLE request = nullptr; // set by the filter: a crash to write
    HANDLE done = nullptr;    // set by the dump thread: written (or not)
    volatile LONG entered = 0;
    EXCEPTION_POINTERS* pointers = nullptr;
    DWORD threadId = 0;
    wchar_t stamp[kStampLength] = {};
    wchar_t program[kProgramCapacity] = {};
    wchar_t start[kPathCapacity] = {}; // folder\program-version-
    std::size_t startLength = 0;
    std::size_t folderLength = 0; // the folder and its backslash, at the start of `start`
    wchar_t path[kPathCapacity] = {};
    wchar_t scratch[kPathCapacity] = {};
};
Record record;
volatile LONG installed = 0;

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool endsWith(const wchar_t* text, std::size_t length, const wchar_t* end) {
    const std::size_t n = std::wcslen(end);
    return length >= n && std::wmemcmp(text + length - n, end, n) == 0;
}

// Whether text[0, length) ends with "-yyyymmdd-hhmmss".
bool endsWithStamp(const wchar_t* text, std::size_t length) {
    if (length < kStampLength + 1 || text[length - kStampLength - 1] != L'-')
        return false;
    const wchar_t* stamp = text + length - kStampLength;
    for (std::size_t i = 0; i < kStampLength; ++i)
        if (i == 8 ? stamp[i] != L'-' : !isDigit(stamp[i]))
            return false;
    return true;
}

void twoDigits(wchar_t* out, unsigned value) {
    out[0] = static_cast<wchar_t>(L'0' + value / 10 % 10);
    out[1] = static_cast<wchar_t>(L'0' + value % 10);
}

DWORD WINAPI dumpThread(void*) {
    WaitForSingleObject(record.request, INFINITE);
    KernelHandle file(
        createDumpFile(record.path, kPathCapacity, record.start, record.startLength, record.stamp));
    if (file) {
        MINIDUMP_EXCEPTION_INFORMATION exception{};
        exception.ThreadId = record.threadId;
        exception.ExceptionPointers = record.pointers;
        exception.ClientPointers = FALSE;
        const BOOL written = record.writeDump(GetCurrentProcess(), GetCurrentProcessId(), file.get(),
                                              MiniDumpWithThreadInfo, &exception, nullptr, nullptr);
        file.reset();
        // A half-written file would be taken for a dump at the next start.
        if (!written)
            DeleteFileW(record.path);
    }
    pruneDumps(record.start, record.folderLength, record.program, record.scratch, kPathCapacity);
    SetEvent(record.done);
    return 0;
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* exception = pointers->ExceptionRecord;
    // The C++ runtime's own throws reach here when nothing catches them; as the C runtime's start-up filter
    // does, they are continued, so that the runtime calls std::terminate (whose handler raises ours).
    if ((exception->ExceptionCode & 0x20FFFFFF) == 0x20474343 &&
        !(exception->ExceptionFlags & EXCEPTION_NONCONTINUABLE))
        return EXCEPTION_CONTINUE_EXECUTION;
    if (InterlockedCompareExchange(&record.entered, 1, 0) != 0) {
        // Another crash is being written (or the dump thread itself failed): the process ends with that one.
        Sleep(INFINITE);
    }
    record.pointers = pointers;
    record.threadId = GetCurrentThreadId();
    SYSTEMTIME now;
    GetSystemTime(&now);
    formatStamp(record.stamp, now);
    SetEvent(record.request);
    WaitForSingleObject(record.done, kDumpWaitMs);
    TerminateProcess(GetCurrentProcess(), exception->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

[[noreturn]] void raiseCrash(DWORD code) {
    RaiseException(code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    // Not reached: the filter ends the process.
    TerminateProcess(GetCurrentProcess(), code);
    for (;;)
        Sleep(INFINITE);
}

[[noreturn]] void onTerminate() {
    raiseCrash(kTerminateCode);
}

void onAbortSignal(int) {
    raiseCrash(kAbortCode);
}

// The C runtime's abort shows a box or asks for an error report unless told not to; the system's msvcrt.dll
// may lack the switch, and then the SIGABRT handler, which never returns, keeps the box away.
void quietAbort() {
    HMODULE crt = GetModuleHandleW(L"msvcrt.dll");
    if (crt == nullptr)
        return;
    using SetAbortBehavior = unsigned(__cdecl*)(unsigned, unsigned);
    const auto set = reinterpret_cast<SetAbortBehavior>(
        reinterpret_cast<void*>(GetProcAddress(crt, "_set_abort_behavior")));
    if (set != nullptr)
        set(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
}

bool copyWide(wchar_t* out, std::size_t capacity, std::size_t& at, std::wstring_view text) {
    if (at + text.size() >= capacity)
        return false;
    std::wmemcpy(out + at, text.data(), text.size());
    at += text.size();
    out[at] = L'\0';
    return true;
}

} // namespace

void formatStamp(wchar_t (&out)[kStampLength], const SYSTEMTIME& utc) {
    twoDigits(out, utc.wYear / 100u);
    twoDigits(out + 2, utc.wYear % 100u);
    twoDigits(out + 4, utc.wMonth);
    twoDigits(out + 6, utc.wDay);
    out[8] = L'-';
    twoDigits(out + 9, utc.wHour);
    twoDigits(out + 11, utc.wMinute);
    twoDigits(out + 13, utc.wSecond);
}

bool formatDumpPath(wchar_t* out, std::size_t capacity, const wchar_t* start, std::size_t startLength,
                    const wchar_t (&stamp)[kStampLength], unsigned sequence) {
    wchar_t suffix[16];
    std::size_t suffixLength = 0;
    if (sequence > 1) {
        wchar_t digits[12];
        std::size_t n = 0;
        for (unsigned v = sequence; v != 0; v /= 10)
            digits[n++] = static_cast<wchar_t>(L'0' + v % 10);
        suffix[suffixLength++] = L'-';
        while (n != 0)
            suffix[suffixLength++] = digits[--n];
    }
    std::size_t at = 0;
    return copyWide(out, capacity, at, {start, startLength}) &&
           copyWide(out, capacity, at, {stamp, kStampLength}) &&
           copyWide(out, capacity, at, {suffix, suffixLength}) && copyWide(out, capacity, at, L".dmp");
}

HANDLE createDumpFile(wchar_t* path, std::size_t capacity, const wchar_t* start, std::size_t startLength,
                      const wchar_t (&stamp)[kStampLength]) {
    for (unsigned sequence = 1; sequence < 100; ++sequence) {
        if (!formatDumpPath(path, capacity, start, startLength, stamp, sequence))
            return INVALID_HANDLE_VALUE;
        HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool parseDumpName(const wchar_t* name, const wchar_t* program, DumpKey& key) {
    std::size_t length = std::wcslen(name);
    if (length >= kNameCapacity)
        return false;
    if (endsWith(name, length, L".logged.dmp"))
        length -= 11;
    else if (endsWith(name, length, L".dmp"))
        length -= 4;
    else
        return false;
    key.sequence = 1;
    if (!endsWithStamp(name, length)) {
        // "-<n>", n from 2 on, of at most four digits without a leading zero.
        std::size_t dash = length;
        while (dash != 0 && isDigit(name[dash - 1]))
            --dash;
        const std::size_t digits = length - dash;
        if (dash == 0 || name[dash - 1] != L'-' || digits == 0 || digits > 4 || name[dash] == L'0')
            return false;
        unsigned sequence = 0;
        for (std::size_t i = dash; i < length; ++i)
            sequence = sequence * 10 + static_cast<unsigned>(name[i] - L'0');
        if (sequence < 2)
            return false;
        key.sequence = sequence;
        length = dash - 1;
        if (!endsWithStamp(name, length))
            return false;
    }
    std::wmemcpy(key.stamp, name + length - kStampLength, kStampLength);
    length -= kStampLength + 1;
    // "<program>-<version>" with a version of one character at least.
    const std::size_t programLength = std::wcslen(program);
    if (length <= programLength + 1 || std::wmemcmp(name, program, programLength) != 0 ||
        name[programLength] != L'-')
        return false;
    std::wmemcpy(key.name, name, std::wcslen(name) + 1);
    return true;
}

bool newerDump(const DumpKey& a, const DumpKey& b) {
    if (const int order = std::wmemcmp(a.stamp, b.stamp, kStampLength); order != 0)
        return order > 0;
    if (a.sequence != b.sequence)
        return a.sequence > b.sequence;
    return std::wcscmp(a.name, b.name) > 0;
}

void pruneDumps(const wchar_t* folder, std::size_t folderLength, const wchar_t* program, wchar_t* scratch,
                std::size_t scratchCapacity) {
    constexpr std::size_t kKept = 3;
    // Static: the keys are large and this runs on a thread whose stack is better kept for the dump writer.
    static DumpKey kept[kKept];
    static DumpKey found;
    std::size_t at = 0;
    if (!copyWide(scratch, scratchCapacity, at, {folder, folderLength}) ||
        !copyWide(scratch, scratchCapacity, at, L"*"))
        return;
    // Calls onDump(entry) for each of the program's dumps in the folder, parsed into `found`; `scratch`
    // holds the folder's search pattern meanwhile.
    const auto forEachDump = [&](auto&& onDump) {
        scratch[folderLength] = L'*';
        scratch[folderLength + 1] = L'\0';
        WIN32_FIND_DATAW entry;
        const FindHandle search(FindFirstFileW(scratch, &entry));
        if (!search)
            return;
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                parseDumpName(entry.cFileName, program, found))
                onDump(entry);
        } while (FindNextFileW(search.get(), &entry));
    };
    // First pass: the newest three, kept in order, newest first.
    std::size_t keptCount = 0;
    forEachDump([&](const WIN32_FIND_DATAW&) {
        std::size_t place = keptCount;
        while (place != 0 && newerDump(found, kept[place - 1]))
            --place;
        if (place >= kKept)
            return;
        for (std::size_t i = (keptCount < kKept ? keptCount : kKept - 1); i > place; --i)
            kept[i] = kept[i - 1];
        kept[place] = found;
        if (keptCount < kKept)
            ++keptCount;
    });
    if (keptCount < kKept)
        return;
    // Second pass: every other dump of the program goes.
    forEachDump([&](const WIN32_FIND_DATAW& entry) {
        for (std::size_t i = 0; i < keptCount; ++i)
            if (std::wcscmp(kept[i].name, found.name) == 0)
                return;
        std::size_t end = folderLength;
        if (copyWide(scratch, scratchCapacity, end, entry.cFileName))
            DeleteFileW(scratch);
        scratch[folderLength] = L'*';
        scratch[folderLength + 1] = L'\0';
    });
}

} // namespace crash

void reserveCrashStack() {
    // A stack overflow runs the filter on the overflowed thread: keep room for it there.
    ULONG guarantee = crash::kStackGuarantee;
    (void)SetThreadStackGuarantee(&guarantee);
}

Status installCrashDump(const std::string& folder, std::string_view program, std::string_view version) {
    using namespace crash;
    if (InterlockedExchange(&installed, 1) != 0)
        return {};
    TOLVARIN_TRY(makeDirs(folder));
    // From the system folder only, once: nothing is loaded once a crash has begun.
    HMODULE dbghelp = LoadLibraryExW(L"dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (dbghelp == nullptr)
        return base::errorf("dbghelp.dll introuvable : %s", win32ErrorText(GetLastError()));
    record.writeDump =
        reinterpret_cast<WriteDump>(reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
    if (record.writeDump == nullptr)
        return base::errorf("MiniDumpWriteDump introuvable : %s", win32ErrorText(GetLastError()));

    std::wstring folderPath = widePath(folder);
    if (folderPath.empty() || folderPath.back() != L'\\')
        folderPath += L'\\';
    const std::wstring wideProgram = widen(program);
    record.startLength = 0;
    record.folderLength = folderPath.size();
    std::size_t programLength = 0;
    if (!copyWide(record.start, kPathCapacity, record.startLength, folderPath) ||
        !copyWide(record.start, kPathCapacity, record.startLength, wideProgram) ||
        !copyWide(record.start, kPathCapacity, record.startLength, L"-") ||
        !copyWide(record.start, kPathCapacity, record.startLength, widen(version)) ||
        !copyWide(record.start, kPathCapacity, record.startLength, L"-") ||
        !copyWide(record.program, kProgramCapacity, programLength, wideProgram) ||
        // Room for the stamp, a suffix and ".dmp".
        record.startLength + kStampLength + 16 >= kPathCapacity)
        return base::errorf("chemin des vidages de plantage trop long : %s", folder);

    record.request = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    record.done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (record.request == nullptr || record.done == nullptr)
        return base::errorf("événements du gestionnaire de plantage : %s", win32ErrorText(GetLastError()));
    // The dump writer's own thread, with room reserved for dbghelp's stack walks.
    const KernelHandle thread(
        CreateThread(nullptr, 1024 * 1024, dumpThread, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread)
        return base::errorf("fil du gestionnaire de plantage : %s", win32ErrorText(GetLastError()));

    reserveCrashStack();
    quietAbort();
    std::set_terminate(onTerminate);
    std::signal(SIGABRT, onAbortSignal);
    SetUnhandledExceptionFilter(onUnhandledException);
    return {};
}

} // namespace tolvarin::platform
