#include "support/local_service.h"

#include "net.h"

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

std::string LocalService::refusedBase() {
    // A port just given back by a listener of our own: nothing else took it in between on 127.0.0.1.
    int port = 0;
    std::string error;
    const testservice::net::Socket s = testservice::net::listenLoopback(0, port, error);
    if (s == testservice::net::kInvalid) {
        ADD_FAILURE() << "no free port: " << error;
        return "http://127.0.0.1:9";
    }
    testservice::net::closeSocket(s);
    return "http://127.0.0.1:" + std::to_string(port);
}

void LocalService::publish(std::string_view name, std::string_view content) const {
    folder.write(std::string("root/") + std::string(name), content);
}

} // namespace tolvarin::test
