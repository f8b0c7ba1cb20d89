#pragma once
// Lexical path cleaning for the layers above the platform one, which holds the code (see
// platform/path_clean.h).
#include "platform/path_clean.h"

namespace tolvarin::base {

using platform::cleanPath;
using platform::hostPathRules;
using platform::lastElement;
using platform::parentPath;
using platform::PathRules;

} // namespace tolvarin::base
