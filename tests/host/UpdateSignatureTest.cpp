// The update service's signature check, against signatures made by the minisign tool itself.
#include "host/update/MinisignSignature.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <vector>

namespace lexorb {
namespace {

// Test keys made with `minisign -G -W`; their secret halves are not kept anywhere.
constexpr std::string_view trustedKeyText =
    "untrusted comment: minisign public key F4A1216E0FE224ED\n"
    "RWTtJOIPbiGh9IRbB3sM8qWY8R6/0hOkc7mk71ODuG8+VmsYLtMGuYUz\n";
// Goes through minisignPublicKeyFromSetting and must give the same key as trustedKeyText above, so
// the two constants have to be replaced together.
constexpr std::string_view trustedKeySetting =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRjRBMTIxNkUwRkUyMjRFRApSV1R0Sk9JUGJpR2g5SVJiQjNzTThxV1k4UjYvMGhPa2M3bWs3MU9EdUc4K1Ztc1lMdE1HdVlVego=";

// The signatures below cover exactly these bytes, the final newline included. Since the secret
// keys are gone, changing this text means making new keys and replacing every key, id and
// signature in this file.
constexpr std::string_view release = "lexorb release 0.2.5\n";

// `minisign -S` (prehashed, the tool's default) and `minisign -S -l` (the bytes themselves).
constexpr std::string_view prehashedSignature =
    "untrusted comment: signature from minisign secret key\n"
    "RUTtJOIPbiGh9MBM7cRXFUS6cejwmHT7AmJRJr6Ak6z5A2kqYMqXtL88H/jqsG4taJdc11+oRmmErgrG0fdK1bpVsq8kja5rlQw=\n"
    "trusted comment: lexorb 0.2.5 linux-x86_64\n"
    "4ubuI00IBGYJCu0u1TV9CCrompMGD5DBiBMpEU2O0cQzXkmcMOpNQmzBLGt/2JAr4O6fL2iMdThnecVPTuk0Bw==\n";
// Its record line starts with RWTt where the prehashed one starts with RUTt. The refusal cases
// swap these four characters to change the claimed algorithm and nothing else.
constexpr std::string_view plainSignature =
    "untrusted comment: signature from minisign secret key\n"
    "RWTtJOIPbiGh9CpJkBhMKUY/+3wUmt8uTYqD2Mn61wSZ6S6tEAbKH9iQwehfNFGO2v9e/iod1Q0ErtOovIB9M1LVbu7zLDeI5gQ=\n"
    "trusted comment: lexorb 0.2.5 linux-x86_64\n"
    "78L5n+gXLpjhtxFHLW4TzicQtdBsD8szmFS0NMaFwiMFrmpUOs0hu8HPeyT0bIWGTdjOdE15En6a0g54n8+IBA==\n";
// The same release signed with another key (id 1730B48045189136).
constexpr std::string_view otherKeySignature =
    "untrusted comment: signature from minisign secret key\n"
    "RUQ2kRhFgLQwFxJhJH5kHff9Z4Fh1WzAgG/z/3Gr+mC9JGCM3RimnxxyC4IDBtRV1JJsLG/0a5P+mMcgXVsXYj8aXlvkM8VKGQc=\n"
    "trusted comment: timestamp:1797462695\tfile:release.bin\thashed\n"
    "XzOk20r0QWGS0zseLW9Ybf/cOoC7KZkPa02gvV+k2qYyMoM1mYpNEyt3VREzRGEYDT1Wi4J5MVBiDUyALP60CQ==\n";

// Returns a view, not a copy: the text must outlive the span, so don't keep the result of a call
// on a temporary string.
std::span<std::uint8_t const> bytesOf(std::string_view text)
{
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

std::string base64(std::string_view text)
{
    // The length macro counts a terminating NUL, which sodium_bin2base64 writes. Three input bytes
    // give a buffer of 5, and pop_back leaves the 4 characters of the encoding. Size and encoding
    // must use the same variant, because padding changes the length.
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytesOf(text).data(), text.size(), sodium_base64_VARIANT_ORIGINAL);
    out.pop_back();   // the terminating NUL
    return out;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so don't compile in a
// function that returns one.
MinisignPublicKey trustedKey()
{
    auto key = minisignPublicKeyFromText(trustedKeyText);
    EXPECT_TRUE(key.isOk());
    return key.value();
}

// Changes the first occurrence only. The searched text must be present: otherwise find gives npos
// and replace throws std::out_of_range, so a case can't quietly run on an unaltered signature.
std::string replaced(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result(text);
    result.replace(result.find(from), from.size(), to);
    return result;
}

TEST(UpdateSignature, PublicKeyReadsFromTheSettingAndTheText)
{
    auto fromSetting = minisignPublicKeyFromSetting(trustedKeySetting);
    ASSERT_TRUE(fromSetting.isOk()) << fromSetting.error().message;
    // The expected id is the one minisign wrote into the key's untrusted comment.
    EXPECT_EQ(keyIdText(fromSetting.value().keyId), "F4A1216E0FE224ED");
    EXPECT_EQ(fromSetting.value().key, trustedKey().key);
}

TEST(UpdateSignature, BothAlgorithmsVerifyTheirRelease)
{
    for (std::string_view signature : { prehashedSignature, plainSignature }) {
        // The verifier takes the whole four-line signature text wrapped in one more layer of
        // base64, hence the call to base64 on text that already holds base64 lines.
        auto verified = verifyMinisignBase64(bytesOf(release), base64(signature), trustedKey());
        EXPECT_TRUE(verified.isOk()) << verified.error().message;
    }
}

// Each case departs from a valid input in one respect, so the message can be tied to that cause.
// Several differ only in which check has to stop them: a wrong key must be reported as such, not
// as a download that doesn't match.
TEST(UpdateSignature, RefusalsNameTheirCause)
{
    std::string changedRelease(release);
    // Flips the lowest bit of one character, turning "lexorb" into "lexnrb": the length stays the
    // same and only the content differs.
    changedRelease[3] ^= 1;
    std::string emptyRelease;

    // The bytes are views of strings declared above, which must stay alive for the loop, while the
    // signatures are owned because they are built as temporaries. For the short record, nine
    // characters are cut from its base64, so it can't yield the 74 bytes of algorithm (2), key id
    // (8) and signature (64).
    struct Case {
        char const* name;
        std::string_view bytes;
        std::string signatureBase64;
        char const* expected;
    } const cases[] = {
        { "one byte changed, prehashed", changedRelease, base64(prehashedSignature), "does not match the download" },
        { "one byte changed, plain", changedRelease, base64(plainSignature), "does not match the download" },
        { "an empty download", emptyRelease, base64(prehashedSignature), "does not match the download" },
        { "another key", release, base64(otherKeySignature), "signed with another key (key id 1730B48045189136, trusted key F4A1216E0FE224ED)" },
        { "a trusted comment swapped", release, base64(replaced(prehashedSignature, "linux-x86_64", "windows-x86_64")),
            "trusted comment was not signed" },
        { "the algorithm switched to plain", release, base64(replaced(prehashedSignature, "RUTt", "RWTt")), "does not match the download" },
        { "not base64", release, "not a signature!", "not base64" },
        { "three lines", release, base64(prehashedSignature.substr(0, prehashedSignature.rfind("4ubu"))), "four lines" },
        { "a short record", release, base64(replaced(prehashedSignature, "RUTtJOIPbiGh9", "RUTt")), "74-byte signature record" },
        { "an unknown algorithm", release, base64(replaced(prehashedSignature, "RUTt", "QUTt")), "other than Ed25519" },
        { "an empty text", release, "", "four lines" },
    };
    for (auto const& test : cases) {
        auto verified = verifyMinisignBase64(bytesOf(test.bytes), test.signatureBase64, trustedKey());
        // Stops the test before error() is asked of a result that holds no error.
        ASSERT_FALSE(verified.isOk()) << test.name;
        EXPECT_NE(verified.error().message.find(test.expected), std::string::npos) << test.name << ": " << verified.error().message;
    }
}

TEST(UpdateSignature, MalformedPublicKeysAreRefused)
{
    // In order: nothing at all, a key line without its comment line, a key cut short, and a
    // full-length key whose algorithm letters are altered.
    for (std::string_view text : {
             std::string_view(""),
             std::string_view("RWTtJOIPbiGh9IRbB3sM8qWY8R6/0hOkc7mk71ODuG8+VmsYLtMGuYUz\n"),
             std::string_view("untrusted comment: x\nRWTtJOIPbiGh9IRbB3sM8qWY8R6\n"),
             std::string_view("untrusted comment: x\nQWTtJOIPbiGh9IRbB3sM8qWY8R6/0hOkc7mk71ODuG8+VmsYLtMGuYUz\n") })
        EXPECT_FALSE(minisignPublicKeyFromText(text).isOk()) << text;
    // The percent sign is outside the base64 alphabet, so this fails before there is any key text
    // to read.
    EXPECT_FALSE(minisignPublicKeyFromSetting("%%%").isOk());
}

}
}
