/*
 * Decodes the release record in two steps: the bytes are parsed as a whole, and a failure there is
 * returned before any field is read by its key.
 */
#include "install/addon_info.h"

#include "base/json_read.h"

namespace tolvarin::install {

Result<AddonInfo> decodeAddonInfo(std::string_view bytes) {
    constexpr std::string_view what = "addon.json";
    const Result<base::Json> json = base::parseRecord(bytes, what);
    if (!json.ok())
        return json.error();
    AddonInfo info;
    const base::JsonFields fields(json.value(), base::wrongTypeOf(what));
    TOLVARIN_TRY(fields.text("version", info.Version));
    TOLVARIN_TRY(fields.text("sha256", info.Sha256));
    TOLVARIN_TRY(fields.integer("size", info.Size));
    return info;
}

} // namespace tolvarin::install
