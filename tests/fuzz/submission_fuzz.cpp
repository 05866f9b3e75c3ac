// The hall's submission reader under libFuzzer: any body is read or refused,
// never crashes, and what it accepts keeps the rules it checks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "replay/record.h"
#include "submission.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zampo::hall;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse_submission(body, 4096);
  if (const auto* r = std::get_if<Refusal>(&parsed)) {
    if (r->status < 400 || r->status > 499 || r->error.empty()) std::abort();
    return 0;
  }
  const Submission& s = std::get<Submission>(parsed);
  if (!valid_name(s.name) || s.key.size() != kKeyHexDigits || s.record.size() > 4096) std::abort();
  for (char c : s.key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) std::abort();
  if (s.format_version < zampo::replay::kOldestFormatVersion || s.format_version > zampo::replay::kFormatVersion)
    std::abort();
  if (s.record.find("\r\n") != std::string::npos) std::abort();
  return 0;
}
