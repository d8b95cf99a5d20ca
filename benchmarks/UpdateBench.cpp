// The update service's signature check over a 10 MB release, for both minisign algorithms. The
// signatures are made here with a fresh key, in minisign's own format.
#include "host/update/MinisignSignature.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <vector>

namespace {

using namespace lexorb;

// Times verifyMinisign on one random buffer that carries two signatures, one over the bytes
// themselves and one over their hash. Both benchmarks get the same object from release(), which
// builds it on the first call, ahead of the timed loop, so key generation and signing are not
// measured. verifyRelease then picks the signature by its flag.
struct SignedRelease {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(10 * 1024 * 1024);
    MinisignPublicKey key;
    MinisignSignature plain;
    MinisignSignature prehashed;

    SignedRelease()
    {
        // Must run before the other sodium calls. A repeated call returns 1, so only a negative
        // result is a failure.
        if (sodium_init() < 0)
            std::abort();
        randombytes_buf(bytes.data(), bytes.size());
        std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret {};
        crypto_sign_keypair(key.key.data(), secret.data());
        // Filled before sign() runs, because each signature copies this id from the key.
        randombytes_buf(key.keyId.data(), key.keyId.size());
        plain = sign(false, secret);
        prehashed = sign(true, secret);
    }

    MinisignSignature sign(bool hashed, std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> const& secret) const
    {
        MinisignSignature signature { .prehashed = hashed, .keyId = key.keyId, .signature = {}, .trustedComment = "lexorb bench",
            .globalSignature = {} };
        if (hashed) {
            std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash {};
            // Without a key this is plain BLAKE2b, here at its longest output of 64 bytes, so the
            // signature below covers 64 bytes instead of 10 MB.
            crypto_generichash(hash.data(), hash.size(), bytes.data(), bytes.size(), nullptr, 0);
            crypto_sign_detached(signature.signature.data(), nullptr, hash.data(), hash.size(), secret.data());
        } else {
            crypto_sign_detached(signature.signature.data(), nullptr, bytes.data(), bytes.size(), secret.data());
        }
        // The global signature covers the first signature followed by the trusted comment, so it
        // can only be made once that signature is filled in. Here that is 64 + 12 = 76 bytes.
        std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
        global.insert(global.end(), signature.trustedComment.begin(), signature.trustedComment.end());
        crypto_sign_detached(signature.globalSignature.data(), nullptr, global.data(), global.size(), secret.data());
        return signature;
    }
};

SignedRelease const& release()
{
    static SignedRelease const made;
    return made;
}

void verifyRelease(benchmark::State& state, bool hashed)
{
    SignedRelease const& signed_ = release();
    for (auto _ : state) {
        auto verified = verifyMinisign(signed_.bytes, hashed ? signed_.prehashed : signed_.plain, signed_.key);
        if (!verified)
            state.SkipWithError(verified.error().message.c_str());
    }
    // Each pass counts as 10 * 1024 * 1024 = 10,485,760 bytes, which lets the report give a
    // throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * signed_.bytes.size()));
}

void verifyPrehashed10MB(benchmark::State& state) { verifyRelease(state, true); }
void verifyPlain10MB(benchmark::State& state) { verifyRelease(state, false); }
BENCHMARK(verifyPrehashed10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(verifyPlain10MB)->Unit(benchmark::kMillisecond);

}
