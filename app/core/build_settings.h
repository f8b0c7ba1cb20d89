#pragma once

namespace tolvarin::core::build {
// The outside addresses the program is built with. Defined in a file generated from the build settings, so
// that a test build can link the same code with its own.
extern const char* const apiBase;     // the service, the default of -api (no trailing slash)
extern const char* const siteAddress; // the website the menu opens
extern const char* const githubApi;   // GitHub's API (the Questie release listing)
extern const char* const githubWeb;   // GitHub's web address (the release downloads)
// Signer subjects, besides the running copy's own, whose builds a signed copy takes (OpenSSL's one-line
// form, platform::subjectNameText); ends with a null pointer. Empty unless the build lists some, so that a
// change of the publisher's name can ship one release before the first build signed under it.
extern const char* const extraSignerSubjects[];
} // namespace tolvarin::core::build
