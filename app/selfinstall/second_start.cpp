#include "selfinstall/second_start.h"

#include "base/utf8.h"
#include "core/sha.h"
#include "core/version.h"
#include "install/version_order.h"
#include "platform/files/files.h"
#include "platform/processes/self_path.h"
#include "platform/tray/tray.h"
#include "selfinstall/install_paths.h"

#include <algorithm>

namespace tolvarin::selfinstall {

namespace {
bool isVersionChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '+' || c == '-';
}

// Valid UTF-8 without C0 or C1 control characters (line feeds, tabs and NULs included).
bool isPlainText(std::string_view text) {
    bool plain = true;
    // Both callbacks can only clear the flag, so one control character or undecodable byte
    // anywhere refuses the whole text. Empty text counts as plain.
    base::forEachCodePoint(
        text,
        [&](char32_t cp, std::string_view) {
            if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
                plain = false;
        },
        [&](unsigned char) { plain = false; });
    return plain;
}
} // namespace

std::string encodeNote(const SecondStartNote& note) {
    return note.version + "\n" + note.exe;
}

std::optional<SecondStartNote> decodeNote(std::string_view text) {
    // The first line feed is the cut: "1.4\nC:\T\a.exe" gives "1.4" and the path. A second line
    // feed lands in the path, where isPlainText refuses it.
    const std::size_t cut = text.find('\n');
    if (cut == std::string_view::npos)
        return std::nullopt;
    const std::string_view version = text.substr(0, cut);
    const std::string_view exe = text.substr(cut + 1);
    // The empty version needs its own test, since all_of is true for an empty range.
    if (version.empty() || version.size() > kNoteVersionLimit ||
        !std::all_of(version.begin(), version.end(), isVersionChar))
        return std::nullopt;
    if (exe.size() > kNoteExeLimit || !isPlainText(exe))
        return std::nullopt;
    return SecondStartNote{std::string(version), std::string(exe)};
}

SecondStartAnswer answerSecondStart(std::string_view text, bool ending, std::string_view ownVersion,
                                    const std::string& installed,
                                    const std::function<std::string(const std::string&)>& resolve,
                                    std::string_view runningDigest,
                                    const std::function<std::string(const std::string&)>& digestOf) {
    if (ending)
        return SecondStartAnswer::Ignore;
    const std::optional<SecondStartNote> note = decodeNote(text);
    if (!note)
        return SecondStartAnswer::Ignore;
    if (!install::newer(note->version, ownVersion) || !isInstalledCopy(note->exe, installed, resolve))
        return SecondStartAnswer::ShowBalloon;
    // The same file under the installed name (this very image started again, whatever its note claims)
    // or one that cannot be read: this copy stays.
    const std::string installedDigest = digestOf(installed);
    if (runningDigest.empty() || installedDigest.empty() || installedDigest == runningDigest)
        return SecondStartAnswer::ShowBalloon;
    return SecondStartAnswer::StepAside;
}

std::string fileDigest(const std::string& path) {
    const Result<std::string> bytes = platform::readFile(path, kDigestFileLimit);
    return bytes.ok() ? core::sha(bytes.value()) : std::string();
}

void announceSecondStart() {
    (void)platform::sendTrayNote(encodeNote({core::appVersion, platform::currentExe()}));
}

} // namespace tolvarin::selfinstall
