#pragma once
// Builds zip archives in memory for tests: stored or deflated entries, folders, data descriptors, ZIP64
// records, comments and odd attributes, so that each test shows exactly the bytes it is about.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin::test {

struct ZipFixtureEntry {
    std::string name;
    std::string data;
    bool deflate = true;
    bool descriptor = false;         // sizes and CRC-32 after the data (flag bit 3)
    bool descriptorSignature = true; // the optional PK\7\8 before the descriptor
    std::uint16_t flags = 0;         // added to the flags the options above set
    std::int32_t method = -1;        // overrides the method number when >= 0
    std::uint16_t madeBy = 0x031E;   // Unix, version 3.0
    std::uint32_t externalAttributes = 0100644u << 16;
};

class ZipBuilder {
public:
    ZipBuilder& file(std::string name, std::string data, bool deflate = true);
    ZipBuilder& folder(std::string name); // name ends with '/'
    ZipBuilder& entry(ZipFixtureEntry entry);
    ZipBuilder& comment(std::string text);
    // Writes ZIP64 end records and ZIP64 extra fields for every entry, with all-ones 32-bit fields.
    ZipBuilder& zip64();
    std::string build() const;
    // Writes the archive to a file and returns its path.
    std::string writeTo(const std::string& path) const;

private:
    std::vector<ZipFixtureEntry> entries_;
    std::string comment_;
    bool zip64_ = false;
};

// Raw deflate of `data` (no zlib header), as zip entries hold it.
std::string deflateRaw(const std::string& data, int level = 6);

} // namespace tolvarin::test
