// Where the records of played games go, their names, and which ones the folder keeps.
#include "record_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "regular_file.h"

namespace zampo {
namespace {

namespace fs = std::filesystem;

// These tests follow a record of a played game from the choice of its folder, through its file
// name and saving, to pruning, listing and reading back. The fixture gives each test a folder path
// of its own but does not create the folder, so a test either lets save_record make it or creates
// it first. The game helper builds small records whose start times rise with their number, and the
// assertions compare the names left in the folder or the fields read back. Pure name and folder
// rules are tested without the fixture.
class RecordFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs in parallel, and tests within one run, out of
    // each other's folders.
    dir_ = fs::temp_directory_path() / ("zampo-records-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    // One test takes the owner's write permission away, and without it the entries could not be
    // deleted. Both calls report into ec_ instead of throwing, so a test that never made the
    // folder still ends cleanly.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec_);
    fs::remove_all(dir_, ec_);
  }
  // Takes in every entry, records or not, so a count of the names also reveals stray files. The
  // folder must exist, since the iterator throws otherwise.
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
    return out;
  }
  fs::path dir_;
  std::error_code ec_;
};

// Builds a record with a single event, a release of the mouse on the variant's own game button.
// Adding 10 keeps minute and second at two digits, so later games also sort later as text: game 3
// starts at 10:10:13.000 and game 10 at 10:10:20.000.
replay::Record game(int n, char variant, int score, replay::Ending ending = replay::Ending::GameOver) {
  replay::Record r;
  r.variant = variant;
  r.program = "1.0.0";
  // One start time per game, in order.
  r.started = "2026-12-16T10:" + std::to_string(10 + n / 60) + ":" + std::to_string(10 + n % 60) + ".000";
  r.events.push_back({});
  r.events[0].kind = replay::EventKind::MouseUp;
  r.events[0].target = replay::game_button(variant);
  r.ending = ending;
  r.score = score;
  return r;
}

// The first absolute path wins, in the order xdg, home, user. A relative one is passed over, but
// an absolute home that does not exist ends the search with an empty path: "/gone" does not fall
// back to "/u". The xdg folder itself need not exist.
TEST(RecordFolder, FollowsTheDataHomeRules) {
  struct Case {
    const char *xdg, *home, *user;
    const char* expected;
  };
  const Case cases[] = {
      {"/x/data", "/h", "/u", "/x/data/Tramonto/ZampoVistalunga/replays"},
      {"relative/data", "/h", "/u", "/h/.local/share/Tramonto/ZampoVistalunga/replays"},
      {nullptr, "relative", "/u", "/u/.local/share/Tramonto/ZampoVistalunga/replays"},
      {"", "", "", ""},
      {nullptr, "/gone", "/u", ""},
      {nullptr, nullptr, "/gone", ""},
      {"/gone", "/h", "/u", "/gone/Tramonto/ZampoVistalunga/replays"},
  };
  // Every folder named here exists but /gone.
  const auto is_folder = [](const fs::path& p) { return p != "/gone"; };
  for (const Case& c : cases) {
    // Handed over as a callable, so the user's home is a value of the case and not that of the
    // account running the test.
    const auto user_home = [&] { return fs::path(c.user); };
    EXPECT_EQ(records_folder_for(c.xdg, c.home, user_home, is_folder), fs::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST_F(RecordFilesTest, ARecordBelowAHomeThatDoesNotExistIsNotWrittenAndTheHomeNotMade) {
  fs::create_directories(dir_ / "home");
  const std::string gone = (dir_ / "gone").string(), home = (dir_ / "home").string();
  // With no home from the user entry, the result depends on the home argument alone.
  const auto no_user = [] { return fs::path(); };
  // The missing home yields an empty folder path, which save_record refuses by throwing. The next
  // check makes sure that nothing was created on the way.
  EXPECT_THROW(save_record(records_folder_for(nullptr, gone.c_str(), no_user), game(0, 'A', 1)), std::exception);
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
  // An existing home gets the folders below it.
  const fs::path file = save_record(records_folder_for(nullptr, home.c_str(), no_user), game(0, 'A', 1));
  EXPECT_EQ(file.parent_path(), dir_ / "home/.local/share/Tramonto/ZampoVistalunga/replays");
  EXPECT_TRUE(fs::is_regular_file(file));
}

// The start time loses its punctuation and becomes 17 digits, down to the milliseconds. The name
// is then parsed back, so writer and parser are held to the same form.
TEST(RecordFileName, SaysStartVariantScoreAndEnding) {
  replay::Record r = game(0, 'B', 214);
  r.started = "2026-12-16T13:03:13.123";
  EXPECT_EQ(record_file_name(r), "20261216130313123-B-214-game-over.replay");
  const auto n = parse_record_file_name(record_file_name(r));
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(n->variant, 'B');
  EXPECT_EQ(n->score, 214);
  EXPECT_EQ(n->ending, replay::Ending::GameOver);
  // Each name breaks one part of the form: an unknown variant, an empty score, an unknown ending,
  // no record name at all, a letter among the digits of the time, and an 11-digit score that is
  // too large for a 32-bit int.
  for (const char* other : {"20261216130313123-C-214-game-over.replay", "20261216130313123-A--game-over.replay",
                            "20261216130313123-A-214-won.replay", "notes.txt", "2026121613031312x-A-1-acl.replay",
                            "20261216130313123-A-12345678901-acl.replay"}) {
    EXPECT_FALSE(parse_record_file_name(other).has_value()) << other;
  }
}

TEST_F(RecordFilesTest, KeepsTheLatestAndEachVariantsBestFinishedGame) {
  // Game 3 is Game B's best and game 8 Game A's; game 5 would beat both but was stopped by ACL.
  for (int n = 0; n < 60; ++n) {
    const char variant = n % 2 ? 'B' : 'A';
    // Apart from the three chosen games the score is the game's number, at most 59, so none of
    // them can pass for a best game.
    const int score = n == 3 ? 900 : n == 8 ? 700 : n == 5 ? 999 : n;
    save_record(dir_, game(n, variant, score, n == 5 ? replay::Ending::Acl : replay::Ending::GameOver), 50);
  }
  std::ofstream(dir_ / "notes.txt") << "not a record\n";
  // Pruned once more after the foreign file is there, so that the file has to survive a pruning
  // too.
  prune_records(dir_, 50);
  const std::set<std::string> kept = names();
  // The 50 latest are games 10 to 59; games 3 and 8 stay as the best of their variants, and
  // notes.txt makes 53.
  EXPECT_EQ(kept.size(), 50u + 2 + 1);
  EXPECT_TRUE(kept.count(record_file_name(game(3, 'B', 900)))) << "Game B's best";
  EXPECT_TRUE(kept.count(record_file_name(game(8, 'A', 700)))) << "Game A's best";
  EXPECT_FALSE(kept.count(record_file_name(game(5, 'B', 999, replay::Ending::Acl))));
  // Game 9 is the newest one dropped and game 10 the oldest one kept, which pins the limit to
  // exactly 50.
  EXPECT_FALSE(kept.count(record_file_name(game(9, 'B', 9))));
  EXPECT_TRUE(kept.count(record_file_name(game(10, 'A', 10)))) << "the 50 latest";
  EXPECT_TRUE(kept.count("notes.txt")) << "only records are removed";
}

TEST_F(RecordFilesTest, WritesAFileThatReadsBackAndRefusesAnUnwritableFolder) {
  const replay::Record r = game(1, 'A', 12);
  const fs::path file = save_record(dir_, r);
  EXPECT_EQ(read_record_file(file).score, 12);
  EXPECT_EQ(names().size(), 1u) << "no temporary file left";
  // Root may write whatever the permission bits say, so the refusal can only be seen as another
  // user.
  if (::geteuid() != 0) {
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(save_record(dir_, game(2, 'A', 13)), std::exception);
  }
  EXPECT_THROW(save_record(fs::path(), r), std::exception);
}

TEST_F(RecordFilesTest, ReadsNoFileLargerThanARecordCanBe) {
  fs::create_directories(dir_);
  const fs::path big = dir_ / "big.replay";
  // The comma expression first creates the file by opening a stream on it, then yields its path.
  // Growing the file by resizing gives one byte more than the limit without writing the content
  // out.
  fs::resize_file((std::ofstream(big), big), replay::kMaxRecordBytes + 1);
  EXPECT_THROW(read_record_file(big), FileReadError);
  EXPECT_THROW(read_record_file(dir_), FileReadError);
  EXPECT_THROW(read_record_file(dir_ / "missing.replay"), FileReadError);
}

// The summary a list shows, read from a file's start and end, against the whole file read.
TEST_F(RecordFilesTest, ASummaryReadsTheHeaderAndTheEndLineAsTheWholeFileSays) {
  fs::create_directories(dir_);
  // Binary mode keeps the line ends as given, which the case with carriage returns depends on.
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  };
  std::string real;
  {
    std::ifstream in(std::string(ZAMPO_RECORDS_DIR) + "/release-build-loaded-paused.replay", std::ios::binary);
    real.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A stream that failed to open would leave the text empty. The length also makes sure that there
  // is plenty between the header and the end line for the summary to skip.
  ASSERT_GT(real.size(), 10000u);
  std::string crlf;
  for (char c : real) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Everything before the first line that starts with "0 ", without its line end, which is why the
  // case below adds one before its end line.
  const std::string header = real.substr(0, real.find("\n0 "));
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"real", real},
      {"crlf", crlf},
      {"no-line-end-at-the-end", real.substr(0, real.size() - 1)},
      {"header-and-end-only", header + "\nend acl duration 1234 score 7\n"},
  };
  for (const Case& c : cases) {
    const fs::path file = write(std::string(c.name) + ".replay", c.text);
    const replay::Record whole = read_record_file(file);
    // Both readers get the same file, so the full reader serves as the reference for the fields of
    // the summary.
    const replay::Record summary = read_record_summary(file);
    EXPECT_EQ(summary.variant, whole.variant) << c.name;
    EXPECT_EQ(summary.started, whole.started) << c.name;
    EXPECT_EQ(summary.score, whole.score) << c.name;
    EXPECT_EQ(summary.duration_ms, whole.duration_ms) << c.name;
    EXPECT_EQ(summary.ending, whole.ending) << c.name;
    EXPECT_TRUE(summary.events.empty()) << c.name << ": the events are left out";
  }
  // The loop only shows that the two readers agree; this fixed duration would catch them being
  // wrong together.
  EXPECT_EQ(read_record_summary(dir_ / "real.replay").duration_ms, 45282u);
  // A file without its end line, or cut in its header, is no record.
  EXPECT_THROW(read_record_summary(write("cut.replay", real.substr(0, real.size() / 2))), replay::RecordError);
  EXPECT_THROW(read_record_summary(write("short.replay", "zampo-replay 2\nvariant B\n")), replay::RecordError);
  // A missing file is a FileReadError, while a file that can be read but holds no whole record is
  // a RecordError.
  EXPECT_THROW(read_record_summary(dir_ / "none.replay"), FileReadError);
}

TEST_F(RecordFilesTest, TheRecordFilesOfAFolderComeNewestFirst) {
  EXPECT_TRUE(record_files_in(dir_).empty()) << "a folder that does not exist has none";
  // Creates the folder as well as a subfolder whose name ends like a record's, which must not be
  // listed.
  fs::create_directories(dir_ / "sub.replay");
  for (const char* name :
       {"20260101000000000-A-1-acl.replay", "notes.txt", "20261216130313123-B-9-game-over.replay", "mine.replay"})
    std::ofstream(dir_ / name) << "x";
  std::vector<std::string> found;
  for (const fs::path& p : record_files_in(dir_)) found.push_back(p.filename().string());
  // This is the descending order of the names: "mine.replay" comes first because letters sort
  // after digits, and then the later start time. It also shows that the ending .replay is enough
  // to be listed, while notes.txt is left out.
  EXPECT_EQ(found, (std::vector<std::string>{"mine.replay", "20261216130313123-B-9-game-over.replay",
                                             "20260101000000000-A-1-acl.replay"}));
}

}  // namespace
}  // namespace zampo
