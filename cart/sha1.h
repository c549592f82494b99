// SHA-1 of a whole image, from the system's cryptography library (libcrypto
// on Linux, CNG on Windows): a known good dump is recognised by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t sha1_size = 20;

// SHA-1 of count bytes at data into digest; false (digest unspecified) when
// the library could not compute it.
bool sha1_buffer(size_t count, const uint8_t* data, uint8_t digest[sha1_size]);

// 40 lower-case hex digits.
std::string sha1_hex(const uint8_t digest[sha1_size]);
