#include "hall_key.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "settings/hall_values.h"

namespace zampo {

std::string new_hall_key() {
  unsigned char bytes[kHallKeyDigits / 2];
  std::size_t got = 0;
  // getrandom blocks only until the kernel's pool is first seeded, then never;
  // a read cut short by a signal goes on where it stopped.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error(std::string("no random bytes for the hall's key: ") + std::strerror(errno));
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string key;
  for (const unsigned char b : bytes) {
    key += kDigits[b >> 4];
    key += kDigits[b & 15];
  }
  return key;
}

}  // namespace zampo
