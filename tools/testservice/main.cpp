// testservice: the local stand-in for the Tolvarin service and GitHub, for demos and manual checks.
//   testservice --root DIR [--port N] [--uploads DIR] [--fault PATH:SWITCHES]...
// It listens on 127.0.0.1 only and prints its address ("http://127.0.0.1:PORT") on the first line of its
// output; --port 0 (the default) picks a free port, then one line "request METHOD TARGET" for each request it
// receives (redirect hops included), so that a scenario can tell that a request was made. It serves until
// it is stopped.
#include "test_service.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {
int usage() {
    std::fputs("usage: testservice --root DIR [--port N] [--uploads DIR] [--fault PATH:SWITCHES]...\n"
               "  SWITCHES: status=N,body=TEXT,redirects=N,location=URL,stall=MS,drip=MS,dripBytes=N,\n"
               "            wrongDigest,cutAt=N,oversizeTo=N,cookie\n",
               stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    testservice::ServiceOptions options;
    int port = 0;
    std::vector<std::pair<std::string, testservice::Fault>> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (arg == "--root") {
            options.root = value;
        } else if (arg == "--uploads") {
            options.uploads = value;
        } else if (arg == "--port") {
            port = std::atoi(value.c_str());
        } else if (arg == "--fault") {
            const std::size_t colon = value.find(':');
            testservice::Fault fault;
            std::string error;
            if (colon == std::string::npos ||
                !testservice::parseFault(value.substr(colon + 1), fault, error)) {
                std::fprintf(stderr, "testservice: %s\n", error.empty() ? "bad --fault" : error.c_str());
                return 2;
            }
            faults.emplace_back(value.substr(0, colon), fault);
        } else {
            return usage();
        }
    }
    if (options.root.empty())
        return usage();

    // The address comes first: a request that arrives before it is printed waits for it.
    std::mutex outputMu;
    std::unique_lock addressFirst(outputMu);
    options.onRequest = [&outputMu](const testservice::Request& request) {
        std::lock_guard lock(outputMu);
        std::printf("request %s %s\n", request.method.c_str(), request.target.c_str());
        std::fflush(stdout);
    };
    testservice::TestService service(options);
    for (auto& [path, fault] : faults)
        service.setFault(path, fault);
    std::string error;
    if (!service.start(port, error)) {
        std::fprintf(stderr, "testservice: cannot listen on 127.0.0.1:%d: %s\n", port, error.c_str());
        return 1;
    }
    std::printf("%s\n", service.base().c_str());
    std::fflush(stdout);
    addressFirst.unlock();

    // Serve until the process is stopped.
    std::mutex mu;
    std::condition_variable never;
    std::unique_lock lock(mu);
    never.wait(lock, [] { return false; });
}
