#include "sync/manifest.h"

#include "main/format.h"
#include "main/json_read.h"

#include <cstdint>
#include <limits>

namespace {
Error typeError(std::string_view field, std::string_view expected) {
    return errorf("manifeste : le champ %q n'est pas %s", field, expected);
}

// A member that is absent or null leaves the field as it is.
Status readText(const Json& object, std::string_view key, std::string_view field, std::string& out) {
    const Json* v = jsonMember(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (!v->is_string())
        return typeError(field, "une chaîne");
    out = v->get<std::string>();
    return std::nullopt;
}

Status readInteger(const Json& object, std::string_view key, std::string_view field, std::int64_t& out) {
    const Json* v = jsonMember(object, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        out = v->get<std::int64_t>();
        return std::nullopt;
    }
    if (v->is_number_unsigned() &&
        v->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        out = static_cast<std::int64_t>(v->get<std::uint64_t>());
        return std::nullopt;
    }
    return typeError(field, "un entier");
}
} // namespace

Result<Manifest> decodeManifest(std::string_view body) {
    const Json doc = parseJson(body);
    if (doc.is_discarded())
        return Error{"manifeste : JSON invalide"};
    Manifest manifest;
    if (doc.is_null())
        return manifest;
    if (!doc.is_object())
        return Error{"manifeste : un objet JSON est attendu"};

    if (Status e = readText(doc, "date", "date", manifest.Date))
        return *e;
    const Json* files = jsonMember(doc, "files");
    if (!files || files->is_null())
        return manifest;
    if (!files->is_object())
        return typeError("files", "un objet");
    for (auto it = files->begin(); it != files->end(); ++it) {
        const std::string name = "files." + it.key();
        ManifestFile file;
        if (!it.value().is_null()) {
            if (!it.value().is_object())
                return typeError(name, "un objet");
            if (Status e = readText(it.value(), "sha256", name + ".sha256", file.Sha256))
                return *e;
            if (Status e = readInteger(it.value(), "size", name + ".size", file.Size))
                return *e;
        }
        manifest.Files[it.key()] = file;
    }
    return manifest;
}
