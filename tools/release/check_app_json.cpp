// Checks a release's app.json as the self-update will read it, with the program's own reader: exactly the
// members "version" and "sha256", the version built, and the digest of the exe's bytes in 64 lower-case
// hexadecimal digits.
//   check_app_json APP_JSON VERSION SHA256
#include "base/json_read.h"
#include "selfinstall/app_info.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using tolvarin::selfinstall::kAppInfoLimit;

int fail(const std::string& why) {
    std::fprintf(stderr, "check_app_json: %s\n", why.c_str());
    return 1;
}

bool isDigest(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail("usage: check_app_json APP_JSON VERSION SHA256");
    const std::string_view version = argv[2];
    const std::string_view digest = argv[3];

    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr)
        return fail(std::string("cannot open ") + argv[1]);
    std::string bytes(kAppInfoLimit + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    if (bytes.size() > kAppInfoLimit)
        return fail("larger than the self-update reads");

    const auto info = tolvarin::selfinstall::decodeAppInfo(bytes);
    if (!info.ok())
        return fail(info.error().message);
    const tolvarin::base::Json json = tolvarin::base::parseJson(bytes);
    std::string members;
    for (const auto& [key, value] : json.items())
        members += (members.empty() ? "" : ", ") + key;
    if (members != "version, sha256")
        return fail("members are " + members + ", not version, sha256");
    if (info->Version != version)
        return fail("version " + info->Version + ", built " + std::string(version));
    if (!isDigest(info->Sha256))
        return fail("sha256 is not 64 lower-case hexadecimal digits: " + info->Sha256);
    if (info->Sha256 != digest)
        return fail("sha256 " + info->Sha256 + ", exe " + std::string(digest));
    return 0;
}
