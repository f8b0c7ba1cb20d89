#include "selfinstall/app_info.h"

#include "base/json_read.h"

namespace tolvarin::selfinstall {

Result<AppInfo> decodeAppInfo(std::string_view bytes) {
    constexpr std::string_view what = "app.json";
    TOLVARIN_TRY_ASSIGN(const base::Json json, base::parseRecord(bytes, what));
    AppInfo info;
    const base::JsonFields fields(json, base::wrongTypeOf(what));
    TOLVARIN_TRY(fields.text("version", info.Version));
    TOLVARIN_TRY(fields.text("sha256", info.Sha256));
    return info;
}

} // namespace tolvarin::selfinstall
