// SHA-1 through OpenSSL's libcrypto (EVP).
#include "cart/sha1.h"

#include <openssl/evp.h>

bool sha1_buffer(size_t count, const uint8_t* data, uint8_t digest[sha1_size])
{
    unsigned int length = 0;
    // EVP_Digest returns 1 on success; the length must also match the 20 bytes callers provide.
    return EVP_Digest(data, count, digest, &length, EVP_sha1(), nullptr) == 1 && length == sha1_size;
}
