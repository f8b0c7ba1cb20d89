#include "pe_image.h"

#include "base/format.h"

#include <algorithm>

namespace tolvarin::dump {

namespace {

constexpr std::uint16_t kPe32PlusMagic = 0x20b;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint32_t kExceptionDirectory = 3;
constexpr std::uint32_t kSectionExecute = 0x20000000;
constexpr std::uint32_t kSectionCode = 0x00000020;

Error damaged(const char* what) {
    return base::errorf("exécutable endommagé : %s", what);
}

} // namespace

std::optional<Bytes> PeImage::atRva(std::uint64_t rva, std::uint64_t length) const {
    for (const auto& section : sections) {
        std::uint64_t inFile =
            std::min(section.virtualSize ? section.virtualSize : section.rawSize, section.rawSize);
        if (rva >= section.virtualAddress && rva - section.virtualAddress < inFile) {
            std::uint64_t within = rva - section.virtualAddress;
            if (length > inFile - within)
                return std::nullopt;
            return slice(file, std::uint64_t{section.rawOffset} + within, length);
        }
    }
    return std::nullopt;
}

bool PeImage::isCode(std::uint64_t rva) const {
    for (const auto& section : sections) {
        if (section.executable && rva >= section.virtualAddress &&
            rva - section.virtualAddress < std::max(section.virtualSize, section.rawSize))
            return true;
    }
    return false;
}

const RuntimeFunction* PeImage::functionAt(std::uint32_t rva) const {
    auto after =
        std::upper_bound(functions.begin(), functions.end(), rva,
                         [](std::uint32_t value, const RuntimeFunction& f) { return value < f.begin; });
    if (after == functions.begin())
        return nullptr;
    const RuntimeFunction& candidate = *(after - 1);
    return rva < candidate.end ? &candidate : nullptr;
}

Result<PeImage> parsePe(Bytes file) {
    auto mz = read16(file, 0);
    auto peAt = read32(file, 0x3c);
    if (!mz || !peAt)
        return damaged("en-tête DOS tronqué");
    if (*mz != 0x5a4d)
        return Error{"ce fichier n'est pas un exécutable Windows (signature MZ absente)"};
    auto pe = read32(file, *peAt);
    if (!pe || *pe != 0x00004550)
        return damaged("signature PE absente");
    std::uint64_t coff = std::uint64_t{*peAt} + 4;
    auto machine = read16(file, coff);
    auto sectionCount = read16(file, coff + 2);
    auto optionalSize = read16(file, coff + 16);
    if (!machine || !sectionCount || !optionalSize)
        return damaged("en-tête COFF tronqué");
    if (*machine != kMachineAmd64)
        return Error{"cet exécutable n'est pas un exécutable x64"};
    std::uint64_t optional = coff + 20;
    auto magic = read16(file, optional);
    if (!magic || *magic != kPe32PlusMagic || *optionalSize < 112)
        return damaged("en-tête optionnel PE32+ absent");
    PeImage image;
    image.file = file;
    auto imageBase = read64(file, optional + 24);
    auto sizeOfImage = read32(file, optional + 56);
    auto directories = read32(file, optional + 108);
    if (!imageBase || !sizeOfImage || !directories)
        return damaged("en-tête optionnel tronqué");
    image.imageBase = *imageBase;
    image.sizeOfImage = *sizeOfImage;

    std::uint64_t sectionsAt = optional + *optionalSize;
    if (!slice(file, sectionsAt, std::uint64_t{*sectionCount} * 40))
        return damaged("table des sections hors du fichier");
    for (std::uint16_t i = 0; i < *sectionCount; ++i) {
        std::uint64_t at = sectionsAt + std::uint64_t{i} * 40;
        PeSection section;
        auto name = *slice(file, at, 8);
        section.name.assign(name.begin(), std::find(name.begin(), name.end(), 0));
        section.virtualSize = *read32(file, at + 8);
        section.virtualAddress = *read32(file, at + 12);
        section.rawSize = *read32(file, at + 16);
        section.rawOffset = *read32(file, at + 20);
        std::uint32_t flags = *read32(file, at + 36);
        section.executable = (flags & (kSectionExecute | kSectionCode)) != 0;
        image.sections.push_back(std::move(section));
    }

    if (*directories > kExceptionDirectory && *optionalSize >= 112 + 8 * (kExceptionDirectory + 1)) {
        std::uint32_t rva = *read32(file, optional + 112 + 8 * kExceptionDirectory);
        std::uint32_t size = *read32(file, optional + 116 + 8 * kExceptionDirectory);
        if (size != 0) {
            auto table = image.atRva(rva, size - size % 12);
            if (!table)
                return Error{
                    "la table des fonctions (.pdata) n'est pas dans ce fichier : donnez l'exécutable livré, "
                    "pas son fichier .debug"};
            for (std::size_t at = 0; at + 12 <= table->size(); at += 12) {
                RuntimeFunction f{*read32(*table, at), *read32(*table, at + 4), *read32(*table, at + 8)};
                if (f.begin < f.end)
                    image.functions.push_back(f);
            }
            std::sort(image.functions.begin(), image.functions.end(),
                      [](const RuntimeFunction& a, const RuntimeFunction& b) { return a.begin < b.begin; });
        }
    }
    return image;
}

} // namespace tolvarin::dump
