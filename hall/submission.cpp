/*
 * Turns a request body into a Submission or the Refusal to answer with. Checks run in order and
 * the first that fails decides the answer: JSON shape, name, key, record size, then format
 * version. The key is lowered and the record's line ends made LF on the way, so later code sees
 * one form of each.
 */
#include "submission.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "replay/record.h"

namespace zampo::hall {

namespace {

Refusal refuse(int status, std::string error) { return Refusal{status, std::move(error)}; }

// The version on the record's first line, or a refusal: a record of a version
// the engine does not read is refused as such, before its replay is tried.
std::variant<int, Refusal> format_version(std::string_view record) {
  const std::string_view first = record.substr(0, record.find('\n'));
  const std::string magic = std::string(replay::kMagic) + " ";
  // The magic includes its trailing space, so a longer word that merely starts the same way is
  // refused.
  if (first.substr(0, magic.size()) != magic)
    return refuse(422, "line 1: not a record: it does not begin with \"" + std::string(replay::kMagic) + "\"");
  const std::string_view word = first.substr(magic.size());
  // Compared as text, so only the plain decimal form matches: "01" or a trailing space is an
  // unknown version.
  for (int v = replay::kOldestFormatVersion; v <= replay::kFormatVersion; ++v)
    if (word == std::to_string(v)) return v;
  // At most 16 bytes of the client's word are echoed, however long its first line is.
  return refuse(422, "line 1: unknown format version \"" + std::string(word.substr(0, 16)) + "\" (this server reads " +
                         std::to_string(replay::kOldestFormatVersion) + " to " +
                         std::to_string(replay::kFormatVersion) + ")");
}

}  // namespace

bool valid_name(std::string_view name) { return hall_name_ok(name); }

std::string name_key(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::variant<Submission, Refusal> parse_submission(std::string_view body, std::size_t max_record_bytes) {
  // With exceptions off, malformed JSON comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded()) return refuse(400, "the body is not JSON");
  if (!j.is_object()) return refuse(400, "the body is not a JSON object");
  // Presence and type are settled here, because the lookups on the const object and the string
  // conversions below rely on both.
  for (const char* field : {"name", "key", "record"}) {
    const auto it = j.find(field);
    if (it == j.end()) return refuse(400, std::string("the field \"") + field + "\" is missing");
    if (!it->is_string()) return refuse(400, std::string("the field \"") + field + "\" is not a string");
  }
  Submission s;
  s.name = j["name"].get<std::string>();
  s.key = j["key"].get<std::string>();
  // A reference, so an oversized record is refused before it is copied.
  const std::string& record = j["record"].get_ref<const std::string&>();
  if (!valid_name(s.name)) {
    return refuse(400, "the name must be 1 to " + std::to_string(kMaxNameChars) +
                           " letters, digits, spaces, '-', '_' or '.', not only spaces");
  }
  if (!hall_key_ok(s.key)) return refuse(400, "the key must be " + std::to_string(kKeyHexDigits) + " hex digits");
  s.key = name_key(s.key);  // hex digits in lower case
  // The limit applies to the record as sent, with its CRs still counted.
  if (record.size() > max_record_bytes) {
    return refuse(413, "the record is " + std::to_string(record.size()) + " bytes, over the limit of " +
                           std::to_string(max_record_bytes) + " bytes");
  }
  // Drops a CR only directly before an LF: "a\r\nb" becomes "a\nb", and a lone CR stays. This must
  // precede the version check, where a CR left on the first line would match no version.
  s.record.reserve(record.size());
  for (std::size_t i = 0; i < record.size(); ++i)
    if (!(record[i] == '\r' && i + 1 < record.size() && record[i + 1] == '\n')) s.record += record[i];
  auto version = format_version(s.record);
  if (auto* r = std::get_if<Refusal>(&version)) return *r;
  s.format_version = std::get<int>(version);
  return s;
}

}  // namespace zampo::hall
