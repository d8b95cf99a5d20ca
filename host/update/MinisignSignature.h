// Minisign signatures: the maker signs every release with minisign, and the update service installs
// nothing whose signature does not verify against the public key the program was built with.
//
// A public-key text is two lines: an untrusted comment, then the base64 of "Ed", the 8-byte key id and
// the 32-byte Ed25519 key. A signature text is four lines: an untrusted comment; the base64 of the
// algorithm ("Ed": the bytes themselves are signed; "ED": their BLAKE2b-512 hash is), the key id and
// the 64-byte signature; "trusted comment: " and its text; the base64 of a second signature over the
// first signature followed by the trusted comment, so the comment cannot be swapped either.
#pragma once

#include "base/Result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace lexorb {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
    MinisignKeyId keyId {};
    std::array<std::uint8_t, 32> key {};
};

struct MinisignSignature {
    bool prehashed { false };
    MinisignKeyId keyId {};
    std::array<std::uint8_t, 64> signature {};
    std::string trustedComment;
    std::array<std::uint8_t, 64> globalSignature {};
};

// The two-line public-key text.
Result<MinisignPublicKey> minisignPublicKeyFromText(std::string_view);
// The build setting's form: the base64 of that text.
Result<MinisignPublicKey> minisignPublicKeyFromSetting(std::string_view base64);

// The four-line signature text.
Result<MinisignSignature> minisignSignatureFromText(std::string_view);

// The key id as minisign prints it: 16 upper-case hex digits, the last byte first.
std::string keyIdText(MinisignKeyId const&);

// Ok only when `signature` was made over exactly `bytes` by `key`, and its trusted comment is the
// signer's. Every refusal names its cause.
Result<Ok> verifyMinisign(std::span<std::uint8_t const> bytes, MinisignSignature const& signature, MinisignPublicKey const& key);

// The manifest's form of a signature: the base64 of the signature text. The answer is the verified
// trusted comment, which says what the signer meant the bytes to be.
Result<std::string> verifyMinisignBase64(std::span<std::uint8_t const> bytes, std::string_view signatureBase64, MinisignPublicKey const& key);
// The same over a file's contents, read in pieces: a release never needs to fit in memory.
Result<std::string> verifyMinisignFileBase64(std::filesystem::path const& file, std::string_view signatureBase64, MinisignPublicKey const& key);

}
