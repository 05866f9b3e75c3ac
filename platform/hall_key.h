#pragma once
// A new key for the hall of fame: 128 bits from the kernel's random source,
// as 32 lowercase hexadecimal digits (settings/hall_values.h).

#include <string>

namespace zampo {

// Throws std::runtime_error when the kernel gives no random bytes.
std::string new_hall_key();

}  // namespace zampo
