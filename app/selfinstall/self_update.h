#pragma once
// The installed copy replaces itself with a newer published build and hands over to it.
#include "selfinstall/app_info.h"
#include "selfinstall/self_system.h"

#include <string>
#include <vector>

namespace tolvarin::core {
struct App;
}

namespace tolvarin::selfinstall {

// True when a newer build is in place under the installed name and has been started: the caller ends the
// process. False when nothing was started; only download and replacement failures are logged, and a new
// build that does not stay up once started, which is then undone (this copy back under the installed name,
// with its recorded version). A signed running copy puts in place only a build that admitsSigner; a refused
// one is logged and never installed. Skipped silently by a copy that is not the installed one, when the
// running image already is the published one (which also stops a published version that is newer than the
// build it names from updating again and again), and while the published digest is that of a build given up
// before (rolled back or refused), until another one is published.
bool selfUpdate(core::App& app, const SelfSystem& system = hostSystem());

// A signed copy (`ours`) takes a build whose signature the system trusts and whose signer's subject is its
// own signer's (the whole encoded name) or one of `extraSubjects` (text, platform::subjectNameText); the
// issuers may differ.
bool admitsSigner(const platform::CodeSigner& ours, const platform::CodeSigner& theirs,
                  const std::vector<std::string>& extraSubjects);

} // namespace tolvarin::selfinstall
