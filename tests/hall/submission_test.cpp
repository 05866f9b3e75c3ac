// The submission's reader, the limits of a person's reach, the rate limit and
// the page's files: the checks made before and around a replay.
#include "submission.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "plausibility.h"
#include "rate_limit.h"
#include "static_files.h"
#include "support.h"

namespace zampo::hall {
namespace {

// Mixes upper and lower case so that the test below can show the key being brought to lower case.
const std::string kKey = "0123456789abcdefABCDEF0123456789";
const std::string kRecord = "zampo-replay 2\r\nvariant A\r\n";

std::string body(const std::string& name, const std::string& key = kKey, const std::string& record = kRecord) {
  return nlohmann::json{{"name", name}, {"key", key}, {"record", record}}.dump();
}

TEST(Submission, ReadsAWellFormedBody) {
  const auto s = parse_submission(body("Ada L. 1_-"));
  // The message after << is evaluated only when the assertion fails, and then the variant does
  // hold a Refusal, so std::get does not throw.
  ASSERT_TRUE(std::holds_alternative<Submission>(s)) << std::get<Refusal>(s).error;
  const Submission& sub = std::get<Submission>(s);
  // The name has a letter of each case, a space, a dot, a digit, an underscore and a hyphen, and
  // comes through unchanged.
  EXPECT_EQ(sub.name, "Ada L. 1_-");
  EXPECT_EQ(sub.key, "0123456789abcdefabcdef0123456789");
  EXPECT_EQ(sub.record, "zampo-replay 2\nvariant A\n") << "CRLF read as LF";
  EXPECT_EQ(sub.format_version, 2);
}

TEST(Submission, RefusesWhatIsMalformed) {
  struct Case {
    std::string body;
    int status;
    std::string says;
  };
  // One character over the longest name allowed, which is 24.
  const std::string long_name(25, 'a');
  // A fault in the JSON, name or key is answered 400, a record that cannot be read 422, and one
  // that is too long 413. Bodies that body() cannot make, such as one with a field missing, are
  // written out in full. The oversized record starts as a good one, so its length is what gets it
  // refused.
  const Case cases[] = {
      {"not json", 400, "not JSON"},
      {"[1]", 400, "not a JSON object"},
      {R"({"key":"0123456789abcdef0123456789abcdef","record":"x"})", 400, "\"name\" is missing"},
      {R"({"name":5,"key":"0123456789abcdef0123456789abcdef","record":"x"})", 400, "\"name\" is not a string"},
      {body(""), 400, "the name must be 1 to 24"},
      {body(long_name), 400, "the name must be"},
      {body("   "), 400, "not only spaces"},
      {body("Ada<script>"), 400, "the name must be"},
      {body("Zoë"), 400, "the name must be"},
      {body("Ada\n"), 400, "the name must be"},
      {body("Ada\tB"), 400, "the name must be"},
      {R"({"name":"Ada\u0000","key":"0123456789abcdef0123456789abcdef","record":"x"})", 400, "the name must be"},
      {body("Ada\x7f"), 400, "the name must be"},
      {body("Ada'--"), 400, "the name must be"},
      {body("Ada\u202e"), 400, "the name must be"},
      {body("Ada", "0123"), 400, "32 hex digits"},
      {body("Ada", std::string(31, 'a') + "g"), 400, "32 hex digits"},
      {body("Ada", kKey, "zampo-replay 3\nvariant A\n"), 422, "line 1: unknown format version \"3\""},
      {body("Ada", kKey, "zampo-replay 0\n"), 422, "unknown format version"},
      {body("Ada", kKey, "hello\n"), 422, "not a record"},
      {body("Ada", kKey, kRecord + std::string(kMaxRecordBytes, 'x')), 413, "over the limit of 1048576 bytes"},
  };
  for (const Case& c : cases) {
    const auto s = parse_submission(c.body);
    // Fatal, because std::get<Refusal> below would throw if the body had been accepted.
    ASSERT_TRUE(std::holds_alternative<Refusal>(s)) << c.body.substr(0, 80);
    EXPECT_EQ(std::get<Refusal>(s).status, c.status) << c.body.substr(0, 80);
    EXPECT_NE(std::get<Refusal>(s).error.find(c.says), std::string::npos) << std::get<Refusal>(s).error;
  }
}

TEST(Submission, NamesCompareWithoutCase) {
  EXPECT_EQ(name_key("Ada Lovelace"), name_key("ADA lovelace"));
  // The longest name allowed, the other side of the 25 refused above.
  EXPECT_TRUE(valid_name(std::string(24, 'z')));
  // Spaces at the ends are allowed as long as something else is there; a name of spaces alone is
  // refused.
  EXPECT_TRUE(valid_name(" a "));
}

TEST(Plausibility, APersonsPaceIsWithinReach) {
  EXPECT_EQ(beyond_a_person({}), std::nullopt) << "no strikes, no presses";
  // Each figure sits exactly on its limit and still passes, so the limits themselves count as
  // within reach.
  EXPECT_EQ(beyond_a_person({kShortestPressGapMs, kFastestStrikeMs, kMostPressesInASecond}), std::nullopt);
}

TEST(Plausibility, EachFigureBeyondReachSaysSo) {
  struct Case {
    InputSpeed speed;
    std::string says;
  };
  // Each case puts one figure one step past its limit and keeps the others well inside, so the
  // message must come from that figure. The texts fix the limits at 100 ms, 83 ms and 24 presses;
  // changing a constant means changing them here.
  const Case cases[] = {
      {{200, kFastestStrikeMs - 1, 5}, "a strike 99 ms after its note reached row 4"},
      {{kShortestPressGapMs - 1, 300, 5}, "two presses of one key 82 ms apart"},
      {{200, 300, kMostPressesInASecond + 1}, "25 presses within one second"},
  };
  for (const Case& c : cases) {
    const auto why = beyond_a_person(c.speed);
    ASSERT_TRUE(why.has_value()) << c.says;
    EXPECT_NE(why->find(c.says), std::string::npos) << *why;
  }
}

TEST(RateLimit, ABurstThenTheRefillRatePerAddress) {
  RateLimit rate(3, 60);  // three at once, then one a second
  // The time is handed to take() instead of being read inside it, so the test moves the clock by
  // adding to t0 and never sleeps.
  const auto t0 = RateLimit::Clock::now();
  double retry = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rate.take("10.0.0.1", t0, retry));
  EXPECT_FALSE(rate.take("10.0.0.1", t0, retry));
  // At 60 a minute an empty bucket has its next token after one second, and retry reports that
  // wait in seconds.
  EXPECT_NEAR(retry, 1.0, 0.01);
  EXPECT_TRUE(rate.take("10.0.0.2", t0, retry)) << "another address has its own bucket";
  // After 900 ms the bucket has about 0.9 of a token, which is not enough. At 2000 ms there is
  // more than a whole one.
  EXPECT_FALSE(rate.take("10.0.0.1", t0 + std::chrono::milliseconds(900), retry));
  EXPECT_TRUE(rate.take("10.0.0.1", t0 + std::chrono::milliseconds(2000), retry));
}

// Lays out a site with the cases a path can meet: plain files, a hidden file, links that lead out
// of the folder and one that stays inside, with a secret beside the site.
class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(dir.path / "site" / "src");
    std::ofstream(dir.path / "site" / "index.html") << "<!doctype html>";
    std::ofstream(dir.path / "site" / "src" / "engine.wasm") << "\0asm";
    std::ofstream(dir.path / "site" / ".hidden") << "x";
    std::ofstream(dir.path / "secret.txt") << "outside";
    fs::create_symlink(dir.path / "secret.txt", dir.path / "site" / "out.txt");
    // Links to the folder above the site, so "/up/secret.txt" has no ".." in it and still leads
    // outside. Looking at the text of the path alone would not catch it.
    fs::create_directory_symlink(dir.path, dir.path / "site" / "up");
    fs::create_symlink(dir.path / "site" / "index.html", dir.path / "site" / "in.html");
  }
  test::TempDir dir;
};

TEST_F(StaticFilesTest, ServesFilesInsideTheFolderOnly) {
  const StaticFiles files(dir.path / "site");
  // resolve() gives real paths with links followed, so the expected ones are made canonical too.
  // The temporary folder may itself be reached through a link.
  const auto root = std::filesystem::canonical(dir.path / "site");
  EXPECT_EQ(files.resolve("/"), root / "index.html");
  EXPECT_EQ(files.resolve("/index.html?x=1"), root / "index.html");
  EXPECT_EQ(files.resolve("/src/engine.wasm"), root / "src" / "engine.wasm");
  EXPECT_EQ(files.resolve("/in.html"), root / "index.html") << "a link within the folder";
  // Besides the ways out, this covers a hidden file, a folder, a missing file, a path without its
  // leading slash, an encoded zero byte, broken percent escapes and a backslash. They all give
  // nullopt, so the caller has one case to handle.
  for (const char* refused :
       {"/../secret.txt", "/src/../../secret.txt", "/%2e%2e/secret.txt", "/out.txt", "/up/secret.txt", "/.hidden",
        "/src", "/nothing", "index.html", "/a%00b", "/%zz", "/src\\engine.wasm", "/%"}) {
    EXPECT_EQ(files.resolve(refused), std::nullopt) << refused;
  }
}

TEST(MimeType, TheBrowsersTypes) {
  EXPECT_EQ(mime_type("a/engine_wasm.wasm"), "application/wasm");
  EXPECT_EQ(mime_type("page.js"), "text/javascript; charset=utf-8");
  // The extension is matched without regard to case.
  EXPECT_EQ(mime_type("index.HTML"), "text/html; charset=utf-8");
  EXPECT_EQ(mime_type("x.bmp"), "image/bmp");
  EXPECT_EQ(mime_type("x.wav"), "audio/wav");
  // An extension that is not known falls back to plain bytes.
  EXPECT_EQ(mime_type("x.unknown"), "application/octet-stream");
}

}  // namespace
}  // namespace zampo::hall
