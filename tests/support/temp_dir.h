#pragma once
// A fresh folder for one test, removed with everything in it at the end.
#include <string>
#include <string_view>

namespace tolvarin::test {

class TempDir {
public:
    // The folder is created under the system's temporary folder; `hint` becomes part of its name, so a
    // non-ASCII hint proves the code under test handles such paths.
    explicit TempDir(std::string_view hint = "t");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The folder joined with a relative path written with '/' separators.
    std::string sub(std::string_view relative) const;
    // Writes a file (creating its parent folders) and returns its full path.
    std::string write(std::string_view relative, std::string_view content) const;
    // Creates a folder with its parents and returns its full path.
    std::string mkdir(std::string_view relative) const;

private:
    std::string path_;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string readAll(const std::string& path);
bool exists(const std::string& path);

} // namespace tolvarin::test
