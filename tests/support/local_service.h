#pragma once
// The local service started in-process on 127.0.0.1 for one test, with its own folder of published files;
// stopped at the end of the test.
#include "support/temp_dir.h"

#include "test_service.h"

#include <string>
#include <string_view>

namespace tolvarin::test {

class LocalService {
public:
    LocalService();
    ~LocalService();

    // "http://127.0.0.1:PORT"
    std::string base() const { return service.base(); }
    // "http://127.0.0.1:PORT" of a port where nothing listens: a connection there is refused.
    static std::string refusedBase();
    // Writes a file into the published folder (manifest.json, Live.lua, releases.json, ...).
    void publish(std::string_view name, std::string_view content) const;

    TempDir folder{"service"};
    testservice::TestService service;
};

} // namespace tolvarin::test
