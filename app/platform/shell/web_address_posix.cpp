#include "platform/shell/web_address.h"

#include "base/format.h"
#include "platform/files/working_folder.h"
#include "platform/processes/process_start.h"

namespace tolvarin::platform {

Status openWebAddress(const std::string& address) {
    if (!isHttpsAddress(address))
        return base::errorf("ouverture de %q : pas une adresse https", address);
    return startDetached("xdg-open", {address}, systemFolder());
}

} // namespace tolvarin::platform
