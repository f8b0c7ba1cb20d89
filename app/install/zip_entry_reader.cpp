// Streaming reader of one zip entry: stored bytes are copied, deflated ones inflated through zlib, in
// bounded chunks; the declared length caps what is produced, and the length, CRC-32 and data descriptor
// are checked as soon as the last byte is known.
#include "install/zip_archive.h"

#include "base/format.h"
#include "install/zip_format.h"

#include <optional>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace tolvarin::install {

using namespace zipformat;

namespace {
constexpr std::size_t kInputChunk = 64 * 1024;
constexpr std::uint64_t kMaxChunk = 1u << 30; // zlib counts in 32 bits

// Holds the state of one pass through an entry. start() must succeed before the first read(). The
// source is held by reference and must outlive the reader, while the entry is a copy.
class EntryReader final : public ZipEntryReader {
public:
    EntryReader(ZipSource& source, const ZipEntry& entry, std::uint64_t dataOffset)
        : source_(source), entry_(entry), dataOffset_(dataOffset) {}

    ~EntryReader() override {
        if (inflating_)
            inflateEnd(&z_);
    }

    Status start() {
        if (entry_.method != kMethodDeflated)
            return {};
        input_.resize(kInputChunk);
        z_ = z_stream{};
        // Negative window bits select raw deflate, the form zip uses, without zlib's header and
        // checksum; the CRC-32 is therefore kept up in read().
        if (inflateInit2(&z_, -MAX_WBITS) != Z_OK)
            return base::errorf("décompression impossible dans le zip : %s", entry_.name);
        // Set only after a successful init, so that the destructor never ends a stream that was
        // not set up.
        inflating_ = true;
        return {};
    }

    Result<std::size_t> read(char* buffer, std::size_t length) override {
        // A failure is final: later calls return the same error instead of going on from a
        // half-advanced stream.
        if (failure_)
            return *failure_;
        if (done_ || length == 0)
            return std::size_t{0};
        std::size_t produced = 0;
        // An entry of length 0 skips this block and goes straight to the final checks.
        if (produced_ < entry_.size) {
            // With 100 bytes declared, 90 already out and a 64-byte buffer, this asks for 10, so
            // the caller never gets more than the declared length.
            const std::size_t want = static_cast<std::size_t>(
                std::min<std::uint64_t>({length, entry_.size - produced_, kMaxChunk}));
            auto got = entry_.method == kMethodStored ? readStored(buffer, want) : inflateInto(buffer, want);
            if (!got.ok())
                return fail(got.error());
            produced = *got;
            crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(produced));
            produced_ += produced;
        }
        // The checks run in the same call that produces the last bytes. If they fail, the caller
        // gets the error in place of the count, although the buffer has been written. A stream
        // that ends early comes here too and fails on its length.
        if (produced_ == entry_.size || ended_) {
            if (auto failed = finish(); !failed.ok())
                return fail(failed.error());
            done_ = true;
        }
        return produced;
    }

private:
    Error fail(Error error) {
        failure_ = error;
        return error;
    }

    Result<std::size_t> readStored(char* buffer, std::size_t want) {
        // Output position and archive position advance together here, and openEntry() has made
        // sure that both sizes agree, so the read stays within the entry's data.
        TOLVARIN_TRY(source_.readAt(dataOffset_ + produced_, buffer, want));
        return want;
    }

    // Call only once zlib has used up its input, since the new chunk overwrites the old one.
    Status refill() {
        const std::size_t take = static_cast<std::size_t>(
            std::min<std::uint64_t>(input_.size(), entry_.compressedSize - consumed_));
        TOLVARIN_TRY(source_.readAt(dataOffset_ + consumed_, input_.data(), take));
        consumed_ += take;
        z_.next_in = reinterpret_cast<Bytef*>(input_.data());
        z_.avail_in = static_cast<uInt>(take);
        return {};
    }

    // Inflates until `want` bytes are out or the stream ends.
    Result<std::size_t> inflateInto(char* buffer, std::size_t want) {
        z_.next_out = reinterpret_cast<Bytef*>(buffer);
        z_.avail_out = static_cast<uInt>(want);
        while (z_.avail_out > 0 && !ended_) {
            if (z_.avail_in == 0 && consumed_ < entry_.compressedSize)
                TOLVARIN_TRY(refill());
            const uInt inBefore = z_.avail_in, outBefore = z_.avail_out;
            const int rc = inflate(&z_, Z_NO_FLUSH);
            // No bytes taken or given while input remains means that another round would change
            // nothing and the loop would never end.
            const bool stuck = z_.avail_in == inBefore && z_.avail_out == outBefore && z_.avail_in > 0;
            if (rc == Z_STREAM_END)
                ended_ = true;
            else if ((rc != Z_OK && rc != Z_BUF_ERROR) || stuck)
                return base::errorf("données compressées abîmées dans le zip : %s", entry_.name);
            else if (z_.avail_out > 0 && z_.avail_in == 0 && consumed_ == entry_.compressedSize)
                return base::errorf("entrée tronquée dans le zip : %s", entry_.name);
        }
        return want - z_.avail_out;
    }

    // Runs once the declared length is out (or the stream ended early): the stream must end right there, and
    // the bytes must match the recorded CRC-32.
    Status finish() {
        // The output can be full before zlib has read the end mark of the stream. Inflating into a
        // spare buffer lets it get there: a correct stream gives 0 more bytes and ends, while one
        // longer than declared gives at least one.
        if (entry_.method == kMethodDeflated && !ended_) {
            char spare[64];
            TOLVARIN_TRY_ASSIGN(const std::size_t more, inflateInto(spare, sizeof spare));
            if (more > 0 || !ended_)
                return base::errorf("longueur incorrecte dans le zip : %s", entry_.name);
        }
        if (produced_ != entry_.size)
            return base::errorf("longueur incorrecte dans le zip : %s", entry_.name);
        if (crc_ != entry_.crc32)
            return base::errorf("CRC-32 incorrect dans le zip : %s", entry_.name);
        if (entry_.flags & kFlagDataDescriptor)
            return checkDescriptor();
        return {};
    }

    // The descriptor after the data repeats the CRC-32 (its signature is optional; its sizes are 4 or 8 bytes
    // wide depending on the writer, so they are not compared).
    Status checkDescriptor() {
        // openEntry() has checked that the data ends within the archive, so the subtraction below
        // cannot wrap; it gives 0 when nothing follows the data.
        const std::uint64_t at = dataOffset_ + entry_.compressedSize;
        char descriptor[8] = {};
        const std::size_t available =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof descriptor, source_.size() - at));
        TOLVARIN_TRY(source_.readAt(at, descriptor, available));
        const bool signed_ = available >= 4 && le32(descriptor) == kDataDescriptorSignature;
        // With the signature the CRC-32 is in bytes 4 to 7, without it in bytes 0 to 3. Fewer than
        // 4 bytes left for it is an error.
        const std::size_t crcAt = signed_ ? 4 : 0;
        if (available < crcAt + 4 || le32(descriptor + crcAt) != entry_.crc32)
            return base::errorf("descripteur de données incorrect dans le zip : %s", entry_.name);
        return {};
    }

    ZipSource& source_;
    ZipEntry entry_;
    std::uint64_t dataOffset_;
    z_stream z_{};
    bool inflating_ = false;
    std::vector<char> input_;
    // Counts compressed bytes fetched from the source, which may run ahead of what zlib has used.
    std::uint64_t consumed_ = 0;
    std::uint64_t produced_ = 0;
    uLong crc_ = crc32(0L, Z_NULL, 0);
    // Set when zlib meets the end of the stream; `done_` follows only after the final checks pass.
    bool ended_ = false;
    bool done_ = false;
    std::optional<Error> failure_;
};
} // namespace

// The reader keeps a reference to this archive's source, so the archive must outlive it.
Result<std::unique_ptr<ZipEntryReader>> ZipArchive::openEntry(const ZipEntry& entry) const {
    if (entry.flags & kFlagEncrypted)
        return base::errorf("entrée chiffrée dans le zip : %s", entry.name);
    if (entry.method != kMethodStored && entry.method != kMethodDeflated)
        return base::errorf("méthode de compression %d non prise en charge dans le zip : %s", entry.method,
                            entry.name);
    // The range check below uses the compressed size but stored reads go by the uncompressed one,
    // so the two must match.
    if (entry.method == kMethodStored && entry.compressedSize != entry.size)
        return base::errorf("tailles incohérentes dans le zip : %s", entry.name);

    const std::uint64_t size = source_->size();
    char header[kLocalHeaderSize];
    // Subtracting after the first comparison avoids a sum that could wrap around for a huge
    // offset.
    if (entry.localHeaderOffset > size || size - entry.localHeaderOffset < kLocalHeaderSize)
        return base::errorf("en-tête local hors du zip : %s", entry.name);
    TOLVARIN_TRY(source_->readAt(entry.localHeaderOffset, header, sizeof header));
    if (le32(header) != kLocalHeaderSignature)
        return base::errorf("en-tête local abîmé dans le zip : %s", entry.name);
    // The name and extra lengths are taken from the local header, because its extra field may
    // differ in length from the central one. With offset 1000, a 30-byte header, a 12-byte name
    // and no extra field, the data starts at 1042.
    const std::uint64_t dataOffset =
        entry.localHeaderOffset + kLocalHeaderSize + le16(header + 26) + le16(header + 28);
    if (dataOffset > size || size - dataOffset < entry.compressedSize)
        return base::errorf("données hors du zip : %s", entry.name);

    auto reader = std::make_unique<EntryReader>(*source_, entry, dataOffset);
    TOLVARIN_TRY(reader->start());
    return std::unique_ptr<ZipEntryReader>(std::move(reader));
}

} // namespace tolvarin::install
