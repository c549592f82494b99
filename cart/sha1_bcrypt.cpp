// SHA-1 through Windows' CNG (bcrypt.dll, part of the system).
#include "cart/sha1.h"

#include "host/win32/api.h"

#include <bcrypt.h>

namespace {

// Feeds the data to a hash object of its own and destroys that object before returning, so the
// caller can close the algorithm handle right afterwards.
bool hash(BCRYPT_ALG_HANDLE algorithm, size_t count, const uint8_t* data, uint8_t digest[sha1_size])
{
    BCRYPT_HASH_HANDLE h = nullptr;
    if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &h, nullptr, 0, nullptr, 0, 0)))
        return false;
    bool ok = true;
    // BCryptHashData takes a ULONG length.
    constexpr size_t step = 0x40000000;
    // A count of 0 skips the loop and yields the digest of no data; 0xA0000000 bytes go in as two
    // full steps and one of 0x20000000.
    for (size_t at = 0; ok && at < count; at += step) {
        const size_t n = count - at < step ? count - at : step;
        ok = BCRYPT_SUCCESS(BCryptHashData(h, const_cast<PUCHAR>(data + at), static_cast<ULONG>(n), 0));
    }
    // Finishes only when each piece was accepted; the hash object is destroyed either way.
    ok = ok && BCRYPT_SUCCESS(BCryptFinishHash(h, digest, static_cast<ULONG>(sha1_size), 0));
    BCryptDestroyHash(h);
    return ok;
}

}  // namespace

bool sha1_buffer(size_t count, const uint8_t* data, uint8_t digest[sha1_size])
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA1_ALGORITHM, nullptr, 0)))
        return false;
    const bool ok = hash(algorithm, count, data, digest);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return ok;
}
