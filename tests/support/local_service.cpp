#include "support/local_service.h"

#include <gtest/gtest.h>

namespace tolvarin::test {

LocalService::LocalService()
    : service(testservice::ServiceOptions{folder.sub("root"), folder.sub("uploads")}) {
    folder.mkdir("root");
    std::string error;
    if (!service.start(0, error))
        ADD_FAILURE() << "local service: " << error;
}

LocalService::~LocalService() {
    service.stop();
}

void LocalService::publish(std::string_view name, std::string_view content) const {
    folder.write(std::string("root/") + std::string(name), content);
}

} // namespace tolvarin::test
