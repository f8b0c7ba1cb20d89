#pragma once
// Runs the unpacking steps of an extraction, on several threads when the targets cannot interfere, with the
// outcome of running them one by one in list order: the failure reported is the first one in list order.
#include "base/error.h"
#include "install/zip_archive.h"

#include <functional>
#include <string>
#include <vector>

namespace tolvarin::install {

struct UnpackStep {
    const ZipEntry* entry;
    std::string target; // full path inside staging
};

using UnpackFunction = std::function<Status(const UnpackStep&, std::vector<char>& buffer)>;

// Each thread owns a buffer of `bufferSize` bytes that it hands to `unpack`. Targets share their first
// `rootLength` bytes (the staging folder), which the independence test leaves out.
Status runUnpackSteps(const std::vector<UnpackStep>& steps, std::size_t rootLength,
                      const UnpackFunction& unpack, std::size_t bufferSize);

// Whether the steps may run in any order with the same result: no two targets name the same file (letter
// case ignored, as Windows does), no file target is a folder that another target needs, and no name could
// alias another (non-ASCII letters, whose case rules are the file system's, and "~" short names).
bool stepsIndependent(const std::vector<UnpackStep>& steps, std::size_t rootLength);

} // namespace tolvarin::install
