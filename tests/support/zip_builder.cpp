/*
 * Writes zip archives byte by byte. The builder's calls just collect entries and options; build()
 * then writes each local header with its data into one buffer and the matching central record into
 * another, joins the two and adds the end records. Since build() changes nothing in the builder,
 * it can be called again, also after more entries are added. One stored file "a" holding "hi"
 * gives 33 bytes of entry, 47 of directory and 22 of end record.
 */
#include "support/zip_builder.h"

#include "platform/files/files.h"

#include <zlib.h>

namespace tolvarin::test {

namespace {
// Zip fields are little-endian: put32 of 0x04034b50 writes 50 4B 03 04, low half first.
void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void put64(std::string& out, std::uint64_t v) {
    put32(out, static_cast<std::uint32_t>(v));
    put32(out, static_cast<std::uint32_t>(v >> 32));
}
} // namespace

std::string deflateRaw(const std::string& data, int level) {
    z_stream z{};
    // Negative window bits make zlib leave out its header and checksum, which a zip entry must not
    // contain.
    deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is enough for the whole output, so a single deflate call with Z_FINISH completes
    // the stream; the buffer is then cut to the length really written.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

ZipBuilder& ZipBuilder::file(std::string name, std::string data, bool deflate) {
    ZipFixtureEntry e;
    e.name = std::move(name);
    e.data = std::move(data);
    e.deflate = deflate;
    return entry(std::move(e));
}

ZipBuilder& ZipBuilder::folder(std::string name) {
    ZipFixtureEntry e;
    e.name = std::move(name);
    e.deflate = false;
    // The high half holds the Unix mode of a folder (octal 040755), the low half the DOS folder
    // bit.
    e.externalAttributes = (040755u << 16) | 0x10;
    return entry(std::move(e));
}

ZipBuilder& ZipBuilder::entry(ZipFixtureEntry e) {
    entries_.push_back(std::move(e));
    return *this;
}

ZipBuilder& ZipBuilder::comment(std::string text) {
    comment_ = std::move(text);
    return *this;
}

ZipBuilder& ZipBuilder::zip64() {
    zip64_ = true;
    return *this;
}

std::string ZipBuilder::build() const {
    std::string out, central;
    for (const ZipFixtureEntry& e : entries_) {
        const std::string payload = e.deflate ? deflateRaw(e.data) : e.data;
        const std::uint32_t crc =
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
        // An override changes just the number written: the payload stays deflated or stored as the
        // deflate option says, so a test can name a method that does not match the data.
        const std::uint16_t method =
            e.method >= 0 ? static_cast<std::uint16_t>(e.method) : (e.deflate ? 8 : 0);
        // Bit 11 (0x0800) marks the name as UTF-8 and is set on each entry; the entry's own flags
        // can add bits but not clear any.
        const std::uint16_t flags =
            static_cast<std::uint16_t>(e.flags | (e.descriptor ? 0x0008 : 0) | 0x0800);
        // Taken before the local header is written, as the central record must point at that
        // header's first byte.
        const std::uint64_t offset = out.size();

        // The extra field has ID 1 and 24 bytes of content: the full size, the packed size and the
        // offset, in the order the format fixes.
        std::string zip64Extra;
        if (zip64_) {
            put16(zip64Extra, 0x0001);
            put16(zip64Extra, 24);
            put64(zip64Extra, e.data.size());
            put64(zip64Extra, payload.size());
            put64(zip64Extra, offset);
        }

        put32(out, 0x04034b50);
        put16(out, zip64_ ? 45 : 20);
        put16(out, flags);
        put16(out, method);
        put32(out, 0); // time and date
        put32(out, e.descriptor ? 0 : crc);
        put32(out, e.descriptor ? 0 : static_cast<std::uint32_t>(payload.size()));
        put32(out, e.descriptor ? 0 : static_cast<std::uint32_t>(e.data.size()));
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        // No extra field follows in the local header, even with ZIP64: the 64-bit values go into
        // the central record, and the local sizes stay 32-bit.
        put16(out, 0);
        out += e.name;
        out += payload;
        if (e.descriptor) {
            if (e.descriptorSignature)
                put32(out, 0x08074b50);
            put32(out, crc);
            put32(out, static_cast<std::uint32_t>(payload.size()));
            put32(out, static_cast<std::uint32_t>(e.data.size()));
        }

        put32(central, 0x02014b50);
        put16(central, e.madeBy);
        put16(central, zip64_ ? 45 : 20);
        put16(central, flags);
        put16(central, method);
        put32(central, 0);
        put32(central, crc);
        // All-ones tells a reader to take the value from the ZIP64 extra field. The offset below
        // follows the same rule.
        put32(central, zip64_ ? 0xFFFFFFFFu : static_cast<std::uint32_t>(payload.size()));
        put32(central, zip64_ ? 0xFFFFFFFFu : static_cast<std::uint32_t>(e.data.size()));
        put16(central, static_cast<std::uint32_t>(e.name.size()));
        put16(central, static_cast<std::uint32_t>(zip64Extra.size()));
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, e.externalAttributes);
        put32(central, zip64_ ? 0xFFFFFFFFu : static_cast<std::uint32_t>(offset));
        central += e.name;
        central += zip64Extra;
    }
    // Must be read before the directory is appended, while the buffer's size is still where the
    // directory starts.
    const std::uint64_t centralOffset = out.size();
    out += central;
    if (zip64_) {
        const std::uint64_t recordOffset = out.size();
        put32(out, 0x06064b50);
        // The record's size leaves out its signature and this field itself: 2+2+4+4 bytes and four
        // values of 8 make 44.
        put64(out, 44);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, entries_.size());
        put64(out, entries_.size());
        put64(out, central.size());
        put64(out, centralOffset);
        // The locator sits right before the ordinary end record, where readers look for it, and
        // leads back to the ZIP64 record.
        put32(out, 0x07064b50);
        put32(out, 0);
        put64(out, recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, zip64_ ? 0xFFFF : static_cast<std::uint32_t>(entries_.size()));
    put16(out, zip64_ ? 0xFFFF : static_cast<std::uint32_t>(entries_.size()));
    put32(out, zip64_ ? 0xFFFFFFFFu : static_cast<std::uint32_t>(central.size()));
    put32(out, zip64_ ? 0xFFFFFFFFu : static_cast<std::uint32_t>(centralOffset));
    // The comment must come last and match this length, since readers find the end record by
    // searching backwards from the end of the file.
    put16(out, static_cast<std::uint32_t>(comment_.size()));
    out += comment_;
    return out;
}

std::string ZipBuilder::writeTo(const std::string& path) const {
    (void)platform::writeFile(path, build(), 0644);
    return path;
}

} // namespace tolvarin::test
