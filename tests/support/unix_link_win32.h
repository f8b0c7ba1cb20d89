#pragma once
// A Unix symbolic link under Wine, as a developer links an addon folder into a game there. Wine makes no
// Windows link (CreateSymbolicLinkW reports success and makes nothing), shows a Unix one as a reparse point
// whose tag it does not report, and cannot remove one that points at a folder: the link is made and removed
// on the Unix side, by ln and rm, which Wine starts as Unix programs.
#include <string>

namespace tolvarin::test {

class UnixLink {
public:
    // A link at `link` to the existing folder `target`; nothing outside Wine.
    UnixLink(const std::string& target, const std::string& link);
    // Removes the link (not what it points to). Declare it after the folder it lies in, whose removal does
    // not cope with it.
    ~UnixLink();
    UnixLink(const UnixLink&) = delete;
    UnixLink& operator=(const UnixLink&) = delete;

    // Whether the link was made.
    explicit operator bool() const { return made_; }

private:
    std::string link_;
    std::string unixLink_;
    bool made_ = false;
};

} // namespace tolvarin::test
