// Shell links made from a thread in any COM apartment, read back through the shell's own link object.
#include "platform/os/text_win32.h"
#include "platform/shell/shell_link.h"
#include "platform/win32_test_fixtures.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <thread>

namespace tolvarin::platform {

namespace {
struct ReadLink {
    std::string target;
    std::string workingFolder;
    std::string description;
};

// Reads a link on a thread of its own, apartment-threaded; the target from its item list (Wine reads the
// ANSI path in another code page than it wrote it in).
std::optional<ReadLink> readLink(const std::string& path) {
    // Stays empty unless each COM call below succeeds, so the caller sees the same result
    // whichever step failed.
    std::optional<ReadLink> read;
    std::thread reader([&] {
        // Leaving here skips CoUninitialize, which may only balance a CoInitializeEx that
        // succeeded.
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            return;
        IShellLinkW* link = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**>(&link)))) {
            IPersistFile* file = nullptr;
            // QueryInterface comes first, so Load is never called through a null pointer. If Load
            // fails, file is already set and still has to be released below.
            if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                SUCCEEDED(file->Load(widen(path).c_str(), STGM_READ))) {
                wchar_t target[MAX_PATH] = {}, folder[MAX_PATH] = {}, description[INFOTIPSIZE] = {};
                PIDLIST_ABSOLUTE items = nullptr;
                if (SUCCEEDED(link->GetIDList(&items)) && items != nullptr &&
                    SHGetPathFromIDListW(items, target) &&
                    SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH)) &&
                    SUCCEEDED(link->GetDescription(description, INFOTIPSIZE)))
                    read = ReadLink{narrow(target), narrow(folder), narrow(description)};
                // GetIDList hands the list over to its caller, who frees it. CoTaskMemFree accepts
                // null, so this also covers a GetIDList that failed.
                CoTaskMemFree(items);
            }
            // Both interfaces are released before CoUninitialize, since a COM pointer must not be
            // used once its apartment is gone.
            if (file != nullptr)
                file->Release();
            link->Release();
        }
        CoUninitialize();
    });
    // The lambda writes read by reference, so the thread has to be finished before the value is
    // returned.
    reader.join();
    return read;
}

// Normalizing turns forward slashes into backslashes on Windows. Paths built here as "Hélène
// O’Brien/TolvarinApp.exe" can then be compared as plain text with what the shell gives back.
std::string windowsForm(const std::string& path) {
    return pathText(u8path(path).lexically_normal());
}

// The apartment the writing thread is in before it calls writeShellLink.
enum class Apartment { None, SingleThreaded, MultiThreaded };
} // namespace

TEST(ShellLink, WrittenFromAThreadInAnyApartment) {
    test::TempDir dir("links-é");
    const std::string folder = windowsForm(dir.mkdir("Hélène O’Brien"));
    const std::string target = windowsForm(dir.write("Hélène O’Brien/TolvarinApp.exe", "MZ"));
    const ShellLink link{.target = target,
                         .workingFolder = folder,
                         .iconFile = target,
                         .iconIndex = 0,
                         .description = "Tolvarin : routes WoW Forever, mises à jour automatiques"};
    for (const Apartment apartment : {Apartment::None, Apartment::SingleThreaded, Apartment::MultiThreaded}) {
        // The number in the name gives each round its own link, Tolvarin-0.lnk to Tolvarin-2.lnk,
        // so a later round cannot read back the link of an earlier one.
        const std::string path =
            folder + "\\Tolvarin-" + std::to_string(static_cast<int>(apartment)) + ".lnk";
        Status written;
        // Stays false if the thread returns before the check, so a writer that could not enter its
        // apartment fails the test.
        bool stillInItsApartment = false;
        // An apartment belongs to a thread, so each case needs a new thread that has not entered
        // one yet.
        std::thread writer([&] {
            HRESULT entered = S_OK;
            if (apartment == Apartment::SingleThreaded)
                entered = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            else if (apartment == Apartment::MultiThreaded)
                entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (FAILED(entered))
                return;
            written = writeShellLink(path, link);
            // The caller's apartment is left as it was.
            APTTYPE type{};
            APTTYPEQUALIFIER qualifier{};
            const HRESULT asked = CoGetApartmentType(&type, &qualifier);
            switch (apartment) {
            case Apartment::None:
                // This answer means writeShellLink left no COM initialization of its own behind.
                // It also needs the process to have no multithreaded apartment at that moment,
                // because an uninitialized thread would then be reported as part of it.
                stillInItsApartment = asked == CO_E_NOTINITIALIZED;
                break;
            case Apartment::SingleThreaded:
                // COM reports the first single-threaded apartment of a process as the main one, so
                // both types are right here.
                stillInItsApartment = SUCCEEDED(asked) && (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
                break;
            case Apartment::MultiThreaded:
                stillInItsApartment = SUCCEEDED(asked) && type == APTTYPE_MTA;
                break;
            }
            if (apartment != Apartment::None)
                CoUninitialize();
        });
        writer.join();
        ASSERT_TRUE(written.ok()) << static_cast<int>(apartment) << ": " << written.error().message;
        EXPECT_TRUE(stillInItsApartment) << static_cast<int>(apartment);
        const std::optional<ReadLink> read = readLink(path);
        ASSERT_TRUE(read.has_value()) << path;
        EXPECT_EQ(read->target, target);
        EXPECT_EQ(read->workingFolder, folder);
        EXPECT_EQ(read->description, link.description);
    }
}

} // namespace tolvarin::platform
