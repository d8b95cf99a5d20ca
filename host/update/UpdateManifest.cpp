// Reading the update manifest; see UpdateManifest.h.
#include "host/update/UpdateManifest.h"

#include "base/BoundedJson.h"

namespace lexorb {

namespace {

#if defined(_WIN32)
// Turns the manifest's text into a checked UpdateManifest and picks this build's release from it.
// updateManifestFromText checks the version, notes and date and keeps the whole JSON in `raw`;
// releaseEntry later searches `raw`, so a faulty platform entry comes to light only there. The
// keys are tried in array order, so on Windows the "-nsis" entry wins over the plain one.
constexpr std::string_view buildPlatformKeys[] = { "windows-x86_64-nsis", "windows-x86_64" };
#else
constexpr std::string_view buildPlatformKeys[] = { "linux-x86_64" };
#endif

// An absent key and a null both give nullopt and leave `problem` alone; a value of another type
// also gives nullopt but sets `problem`. The caller must therefore look at `problem`, not only at
// the result.
std::optional<std::string> optionalText(nlohmann::json const& object, char const* key, std::string& problem)
{
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        problem = std::string("the manifest's \"") + key + "\" is not text";
    else
        return found->get<std::string>();
    return std::nullopt;
}

Result<ReleaseEntry> entryFrom(nlohmann::json const& object, std::string const& where)
{
    if (!object.is_object())
        return Error { where + " is not an object" };
    ReleaseEntry entry;
    // Pairs each key with the field it fills. An empty string is refused like a wrong type, so a
    // returned entry has both texts. `platform` is not set here.
    for (auto [key, into] : { std::pair { "url", &entry.url }, std::pair { "signature", &entry.signature } }) {
        auto found = object.find(key);
        if (found == object.end())
            return Error { where + " has no \"" + key + "\"" };
        if (!found->is_string() || found->get_ref<std::string const&>().empty())
            return Error { where + "'s \"" + key + "\" is not a text" };
        *into = found->get<std::string>();
    }
    if (!entry.url.starts_with("https://"))
        return Error { where + "'s \"url\" is not an https address" };
    return entry;
}

}

std::span<std::string_view const> platformKeys()
{
    return buildPlatformKeys;
}

Result<UpdateManifest> updateManifestFromText(std::string_view text)
{
    auto reading = readBoundedJson<nlohmann::json>(text, { .deepestNesting = 16, .largestText = manifestSizeLimit });
    if (auto* refusal = std::get_if<JsonRefusal>(&reading)) {
        switch (*refusal) {
        case JsonRefusal::TooLarge:
            return Error { "the manifest is larger than " + std::to_string(manifestSizeLimit / 1024) + " KB" };
        case JsonRefusal::TooDeep:
            return Error { "the manifest is nested too deeply" };
        case JsonRefusal::NotJson:
            return Error { "the manifest is not JSON" };
        }
    }
    nlohmann::json& json = std::get<nlohmann::json>(reading);
    if (!json.is_object())
        return Error { "the manifest is not a JSON object" };

    UpdateManifest manifest;
    auto version = json.find("version");
    if (version == json.end() || !version->is_string())
        return Error { "the manifest names no version" };
    manifest.version = version->get<std::string>();
    auto semantic = parseSemanticVersion(manifest.version);
    if (!semantic)
        return Error { "the manifest's version \"" + manifest.version + "\" is not three dotted numbers" };
    // The text is kept beside the parsed form: the numbers decide what is newer, the text names
    // the release.
    manifest.semanticVersion = *semantic;

    std::string problem;
    manifest.notes = optionalText(json, "notes", problem);
    manifest.pubDate = optionalText(json, "pub_date", problem);
    // One test serves both calls above; if both values are faulty, the message about "pub_date"
    // has replaced the one about "notes".
    if (!problem.empty())
        return Error { problem };
    // Must come last: `json` is left moved-from, and the fields above were copied out of it.
    manifest.raw = std::move(json);
    return manifest;
}

Result<ReleaseEntry> releaseEntry(UpdateManifest const& manifest, std::span<std::string_view const> keys)
{
    auto platforms = manifest.raw.find("platforms");
    if (platforms != manifest.raw.end() && platforms->is_object()) {
        for (std::string_view key : keys) {
            auto found = platforms->find(key);
            if (found != platforms->end()) {
                // The first key present decides. If its entry is faulty, the error is returned and
                // neither the next key nor the top-level pair is tried.
                auto entry = entryFrom(*found, "the manifest's entry \"" + std::string(key) + "\"");
                if (entry)
                    entry.value().platform = std::string(key);
                return entry;
            }
        }
    }
    // Either key alone is enough to enter, so a manifest with only a "url" is told that its
    // "signature" is missing. The entry's platform stays empty, which tells fetchVerified to
    // accept any of the build's keys.
    if (manifest.raw.contains("url") || manifest.raw.contains("signature"))
        return entryFrom(manifest.raw, "the manifest");

    std::string looked;
    for (std::string_view key : keys)
        looked += (looked.empty() ? "\"" : ", \"") + std::string(key) + "\"";
    return Error { "the manifest has no release for this platform (looked for " + looked + " under \"platforms\", and a top-level \"url\" and \"signature\")" };
}

}
