#include "install/addon_info.h"

#include "install/json_fields.h"
#include "main/format.h"

Result<AddonInfo> decodeAddonInfo(std::string_view bytes) {
    constexpr std::string_view what = "addon.json";
    const Json json = parseJson(bytes);
    if (json.is_discarded())
        return unreadableJson(what);
    if (!json.is_object() && !json.is_null())
        return errorf("%s : un objet JSON est attendu", what);
    AddonInfo info;
    if (auto failed = readText(json, "version", info.Version, what))
        return *failed;
    if (auto failed = readText(json, "sha256", info.Sha256, what))
        return *failed;
    if (auto failed = readInteger(json, "size", info.Size, what))
        return *failed;
    return info;
}
