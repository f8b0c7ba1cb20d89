/*
 * Parses the addon record and reads its three fields in turn; the first failure is returned as the
 * error, so a caller never receives a partly filled record.
 */
#include "install/addon_info.h"

#include "base/json_read.h"

namespace tolvarin::install {

Result<AddonInfo> decodeAddonInfo(std::string_view bytes) {
    constexpr std::string_view what = "addon.json";
    TOLVARIN_TRY_ASSIGN(const base::Json json, base::parseRecord(bytes, what));
    AddonInfo info;
    const base::JsonFields fields(json, base::wrongTypeOf(what));
    TOLVARIN_TRY(fields.text("version", info.Version));
    TOLVARIN_TRY(fields.text("sha256", info.Sha256));
    TOLVARIN_TRY(fields.integer("size", info.Size));
    return info;
}

} // namespace tolvarin::install
