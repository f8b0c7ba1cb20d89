// The executable's main icon, read back from TolvarinApp.exe's resources: the first icon group holds the
// drawn design at six sizes, its 32-pixel image being the tray icon's PNG, and the shell finds it as icon 0.
#include "tray/icon.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <vector>

namespace tolvarin::tray {

namespace {
std::filesystem::path appExe() {
    wchar_t self[4096];
    const DWORD n = GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
    return std::filesystem::path(std::wstring(self, n)).parent_path().parent_path() / L"app" /
           L"TolvarinApp.exe";
}

std::vector<std::uint8_t> resourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return {};
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, found)));
    return std::vector<std::uint8_t>(data, data + SizeofResource(module, found));
}

BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    *reinterpret_cast<ULONG_PTR*>(found) = IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : 0;
    return FALSE; // names come in order: the first is the main icon
}
} // namespace

TEST(AppIcon, FirstIconGroupHoldsTheDesignAtSixSizes) {
    const std::filesystem::path exe = appExe();
    HMODULE module =
        LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << exe;
    ULONG_PTR first = 0;
    EnumResourceNamesW(module, RT_GROUP_ICON, firstName, reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(first, 1u) << "the main icon is group 1";

    // GRPICONDIR: reserved, type, count; then 14-byte entries: width, height, colours, reserved, planes,
    // bits per pixel, size, resource id.
    const std::vector<std::uint8_t> group = resourceBytes(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    ASSERT_EQ(group[4], 6);
    ASSERT_EQ(group.size(), 6u + 6u * 14u);
    const int sizes[] = {16, 20, 24, 32, 48, 256};
    const std::vector<std::uint8_t> trayIcon = makeIcon();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::size_t entry = 6 + static_cast<std::size_t>(i) * 14;
        EXPECT_EQ(group[entry] == 0 ? 256 : group[entry], sizes[i]);
        EXPECT_EQ(group[entry + 6], 32) << "bits per pixel";
        const WORD id = static_cast<WORD>(group[entry + 12] | group[entry + 13] << 8);
        const std::vector<std::uint8_t> image = resourceBytes(module, MAKEINTRESOURCEW(id), RT_ICON);
        ASSERT_GE(image.size(), 8u);
        EXPECT_EQ(image[1], 'P') << "a PNG image";
        if (sizes[i] == 32) {
            EXPECT_EQ(image, std::vector<std::uint8_t>(trayIcon.begin() + 22, trayIcon.end()));
        }
    }
    FreeLibrary(module);

    HICON large = nullptr;
    EXPECT_EQ(ExtractIconExW(exe.c_str(), 0, &large, nullptr, 1), 1u);
    EXPECT_NE(large, nullptr) << "icon 0, as a shortcut's \",0\" names it";
    if (large)
        DestroyIcon(large);
}

} // namespace tolvarin::tray
