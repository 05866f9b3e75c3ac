#pragma once
// SHA-256 and random tokens, from OpenSSL.

#include <cstddef>
#include <string>
#include <string_view>

namespace zampo::hall {

// The SHA-256 of the bytes, as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);
// bytes random bytes from the system's generator, as hex digits.
std::string random_hex(std::size_t bytes);

}  // namespace zampo::hall
