// Minisign signatures over libsodium; see MinisignSignature.h.
#include "host/update/MinisignSignature.h"

#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace lexorb {

namespace {

// Decodes minisign public keys and signatures from text and checks Ed25519 signatures over bytes
// in memory or a file on disk. The parsers split the lines, decode the base64 and cut the record
// at fixed offsets into fixed-size arrays. Each verify path first runs checkKey, which also starts
// libsodium, then tests the main signature, and last tests the signed comment in
// checkMatchAndComment. The base64 entry points hand out the trusted comment only after all three
// have passed.
constexpr std::string_view untrustedPrefix = "untrusted comment:";
constexpr std::string_view trustedPrefix = "trusted comment: ";

// Keeps libsodium's one-time set-up out of every caller's way; safe from any thread.
bool sodiumReady()
{
    // A function-local static is initialised once even when threads race, and a failure is kept
    // for the life of the process too. sodium_init returns 1 when set-up was already done, hence
    // the test for 0 or more.
    static bool const ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text)
{
    // Large enough for any length: 56 characters decode to 42 bytes and get 56 / 4 * 3 + 3 = 45.
    // Empty text decodes to an empty vector, not to a failure, so callers check the length they
    // need.
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    char const* end = nullptr;
    // Given an end pointer, libsodium stops at a character it cannot decode without calling that
    // an error, so the comparison with the text's end is what refuses trailing characters, a line
    // end included.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
            sodium_base64_VARIANT_ORIGINAL) != 0
        || end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

// The text's lines without their line ends ("\n" or "\r\n"); a final line end adds no empty line.
std::vector<std::string_view> linesOf(std::string_view text)
{
    // The views point into `text`, so the buffer behind it must outlive them. Blank lines inside
    // the text count.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

template<std::size_t N>
void copyInto(std::array<std::uint8_t, N>& into, std::vector<std::uint8_t> const& from, std::size_t offset)
{
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(offset), N, into.begin());
}

}

Result<MinisignPublicKey> minisignPublicKeyFromText(std::string_view text)
{
    auto lines = linesOf(text);
    if (lines.size() != 2 || !lines[0].starts_with(untrustedPrefix))
        return Error { "the public key is not a minisign public-key text (a comment line, then the key)" };
    auto record = fromBase64(lines[1]);
    // 42 is 2 algorithm bytes, 8 key id bytes and 32 key bytes, so the id starts at offset 2 and
    // the key at 10. copyInto checks no bounds; this exact size keeps the copies inside the
    // record.
    if (!record || record->size() != 42)
        return Error { "the public key's second line is not the base64 of a 42-byte key record" };
    if ((*record)[0] != 'E' || (*record)[1] != 'd')
        return Error { "the public key is not an Ed25519 key" };
    MinisignPublicKey key;
    copyInto(key.keyId, *record, 2);
    copyInto(key.key, *record, 10);
    return key;
}

Result<MinisignPublicKey> minisignPublicKeyFromSetting(std::string_view base64)
{
    auto text = fromBase64(base64);
    if (!text)
        return Error { "the public key setting is not base64 text" };
    return minisignPublicKeyFromText(std::string_view(reinterpret_cast<char const*>(text->data()), text->size()));
}

Result<MinisignSignature> minisignSignatureFromText(std::string_view text)
{
    auto lines = linesOf(text);
    if (lines.size() != 4 || !lines[0].starts_with(untrustedPrefix) || !lines[2].starts_with(trustedPrefix))
        return Error { "the signature is not a minisign signature text (four lines, the third a trusted comment)" };
    auto record = fromBase64(lines[1]);
    if (!record || record->size() != 74)
        return Error { "the signature's second line is not the base64 of a 74-byte signature record" };
    MinisignSignature signature;
    if ((*record)[0] != 'E' || ((*record)[1] != 'd' && (*record)[1] != 'D'))
        return Error { "the signature uses an algorithm other than Ed25519" };
    // The second letter's case picks what was signed: 'D' the hash, 'd' the bytes themselves. Both
    // verify paths branch on this flag.
    signature.prehashed = (*record)[1] == 'D';
    copyInto(signature.keyId, *record, 2);
    copyInto(signature.signature, *record, 10);
    // Copied, because the lines are views into the caller's text. The prefix goes, its final space
    // included: the second signature covers only what follows it.
    signature.trustedComment = std::string(lines[2].substr(trustedPrefix.size()));
    auto global = fromBase64(lines[3]);
    if (!global || global->size() != 64)
        return Error { "the signature's last line is not the base64 of a 64-byte signature" };
    copyInto(signature.globalSignature, *global, 0);
    return signature;
}

std::string keyIdText(MinisignKeyId const& id)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (auto byte = id.rbegin(); byte != id.rend(); ++byte) {
        text += digits[*byte >> 4];
        text += digits[*byte & 0xf];
    }
    return text;
}

namespace {

Result<Ok> checkKey(MinisignSignature const& signature, MinisignPublicKey const& key)
{
    if (!sodiumReady())
        return Error { "the signature check could not start (libsodium did not initialise)" };
    // The id only says which key to use and proves nothing. Comparing it first lets a wrong key be
    // reported as such instead of as a mismatch with the download.
    if (signature.keyId != key.keyId)
        return Error { "the download was signed with another key (key id " + keyIdText(signature.keyId) + ", trusted key "
            + keyIdText(key.keyId) + ")" };
    return Ok {};
}

Result<Ok> checkMatchAndComment(bool matches, MinisignSignature const& signature, MinisignPublicKey const& key)
{
    if (!matches)
        return Error { "the signature does not match the download" };
    // Rebuilds what the second signature covers: a 40-character comment makes 64 + 40 = 104 bytes.
    // Because the first signature is part of it, a comment taken from another signature by the
    // same key fails here.
    std::vector<std::uint8_t> signed_(signature.signature.begin(), signature.signature.end());
    signed_.insert(signed_.end(), signature.trustedComment.begin(), signature.trustedComment.end());
    if (crypto_sign_verify_detached(signature.globalSignature.data(), signed_.data(), signed_.size(), key.key.data()) != 0)
        return Error { "the signature's trusted comment was not signed by the trusted key" };
    return Ok {};
}

Result<MinisignSignature> signatureFromBase64(std::string_view signatureBase64)
{
    auto text = fromBase64(signatureBase64);
    if (!text)
        return Error { "the signature is not base64 text" };
    return minisignSignatureFromText(std::string_view(reinterpret_cast<char const*>(text->data()), text->size()));
}

}

Result<Ok> verifyMinisign(std::span<std::uint8_t const> bytes, MinisignSignature const& signature, MinisignPublicKey const& key)
{
    if (auto ready = checkKey(signature, key); !ready)
        return ready;
    bool matches = false;
    if (signature.prehashed) {
        // The digest length enters BLAKE2b's computation, so a shorter digest is not a prefix of
        // the 64-byte one. The size must be the one the signer used.
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash {};
        crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
        matches = crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(), key.key.data()) == 0;
    } else {
        matches = crypto_sign_verify_detached(signature.signature.data(), bytes.data(), bytes.size(), key.key.data()) == 0;
    }
    return checkMatchAndComment(matches, signature, key);
}

Result<std::string> verifyMinisignBase64(std::span<std::uint8_t const> bytes, std::string_view signatureBase64, MinisignPublicKey const& key)
{
    auto signature = signatureFromBase64(signatureBase64);
    if (!signature)
        return signature.error();
    if (auto verified = verifyMinisign(bytes, signature.value(), key); !verified)
        return verified.error();
    return std::move(signature.value().trustedComment);
}

Result<std::string> verifyMinisignFileBase64(std::filesystem::path const& file, std::string_view signatureBase64, MinisignPublicKey const& key)
{
    auto signature = signatureFromBase64(signatureBase64);
    if (!signature)
        return signature.error();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error { "cannot read the download at " + file.string() };
    // Only a prehashed signature can be checked piece by piece; minisign has made those by default
    // for years, and the maker's script asks for them.
    if (!signature.value().prehashed) {
        // This signature covers the raw bytes, so the whole file is held in memory for a single
        // call.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return Error { "cannot read the download at " + file.string() };
        return verifyMinisignBase64(bytes, signatureBase64, key);
    }
    // Comes before the reading, so that a wrong key is refused without hashing the file and
    // libsodium is set up before the hash calls.
    if (auto ready = checkKey(signature.value(), key); !ready)
        return ready.error();
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> piece(1 << 16);
    // The last, short read puts the stream in a failed state yet still delivers bytes, so gcount
    // decides what is hashed: a 70000-byte file comes as 65536 bytes and then 4464.
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (in.gcount() > 0)
            crypto_generichash_update(&state, reinterpret_cast<unsigned char const*>(piece.data()), static_cast<unsigned long long>(in.gcount()));
    }
    if (in.bad())
        return Error { "cannot read the download at " + file.string() };
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash {};
    crypto_generichash_final(&state, hash.data(), hash.size());
    bool matches = crypto_sign_verify_detached(signature.value().signature.data(), hash.data(), hash.size(), key.key.data()) == 0;
    if (auto verified = checkMatchAndComment(matches, signature.value(), key); !verified)
        return verified.error();
    return std::move(signature.value().trustedComment);
}

}
