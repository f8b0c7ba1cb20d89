/*
 * Turns the manifest's JSON text into a Manifest and stops at the first error. The body is parsed
 * whole, its top level is read through a strict field reader, then each entry under "files" gets a
 * reader of its own, whose prefix puts the member's full path into the error message.
 */
#include "sync/manifest.h"

#include "base/format.h"
#include "base/json_read.h"

#include <string>

namespace tolvarin::sync {

namespace {
Error typeError(std::string_view field, std::string_view expected) {
    return base::errorf("manifeste : le champ %q n'est pas %s", field, expected);
}

// Strict members; `prefix` places the member in the document for the message.
base::JsonFields fieldsOf(const base::Json& object, const std::string& prefix) {
    // The prefix is captured by copy: a caller passes the temporary name + ".", gone before the
    // reader is used.
    return base::JsonFields(object, [prefix](std::string_view key, std::string_view expected) {
        return typeError(prefix + std::string(key), expected);
    });
}
} // namespace

Result<Manifest> decodeManifest(std::string_view body) {
    const base::Json doc = base::parseJson(body);
    if (doc.is_discarded())
        return Error{"manifeste : JSON invalide"};
    Manifest manifest;
    if (doc.is_null())
        return manifest;
    if (!doc.is_object())
        return Error{"manifeste : un objet JSON est attendu"};

    TOLVARIN_TRY(fieldsOf(doc, "").text("date", manifest.Date));
    const base::Json* files = base::jsonMember(doc, "files");
    if (!files || files->is_null())
        return manifest;
    if (!files->is_object())
        return typeError("files", "un objet");
    for (auto it = files->begin(); it != files->end(); ++it) {
        // For the key Live.lua, a bad hash is reported as files.Live.lua.sha256.
        const std::string name = "files." + it.key();
        ManifestFile file;
        // A null entry is still recorded, with an empty hash and size 0.
        if (!it.value().is_null()) {
            if (!it.value().is_object())
                return typeError(name, "un objet");
            const base::JsonFields fields = fieldsOf(it.value(), name + ".");
            TOLVARIN_TRY(fields.text("sha256", file.Sha256));
            TOLVARIN_TRY(fields.integer("size", file.Size));
        }
        manifest.Files[it.key()] = file;
    }
    return manifest;
}

} // namespace tolvarin::sync
