// The settings file: reading rules, case-insensitive names, whole-file writes.
#include "file_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "fakes.h"
#include "integer_text_cases.h"
#include "settings_file_io.h"
#include "system_services.h"
#include "utf16_bytes.h"

namespace zampo {
namespace {

namespace fs = std::filesystem;

class FileSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zampo-settings-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = dir_ / "Tramonto" / "ZampoVistalunga.reg";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write_file(const std::string& body) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_) << "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n" << body;
  }
  std::string read_file() const { return read_bytes(file_); }
  static std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_, file_;
};

// The file and the in-memory store of the tests read by the one rule, held to
// the table of cases the page's store is held to as well.
TEST_F(FileSettingsTest, ReadingRulesOfTheFileAndOfTheTestsStore) {
  for (const IntegerTextCase& c : integer_text_cases()) {
    SCOPED_TRACE(::testing::PrintToString(c));
    std::string line;
    if (c.text) {
      line = "\"HiScoreA\"=\"";
      for (const char ch : *c.text) line += ch == '"' || ch == '\\' ? std::string{'\\', ch} : std::string{ch};
      line += "\"\n";
    }
    write_file(line);
    FileSettings s(file_);
    EXPECT_EQ(s.ReadInteger("", "HiscoreA", IntegerTextCase::kDefault), c.value);
    testing::MemorySettings memory;
    if (c.text) memory.text["hiscorea"] = *c.text;
    EXPECT_EQ(memory.ReadInteger("", "HiscoreA", IntegerTextCase::kDefault), c.value);
  }
}

// A text value is read with the escapes of the file undone; only a text value is one.
TEST_F(FileSettingsTest, ATextValueReadsWithItsEscapesUndone) {
  struct Case {
    const char* stored;  // line after the name, or null for no value
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {nullptr, std::nullopt},
      {"\"\"", ""},
      {"\"Left,A\"", "Left,A"},
      {"\"\\\\,\\\"\"", "\\,\""},  // a backslash and a quote, each escaped
      {"\"Space\\0rest\"", "Space0rest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    write_file(c.stored ? std::string("\"KeysHit\"=") + c.stored + "\n" : "");
    FileSettings s(file_);
    EXPECT_EQ(s.read_text("keyshit"), c.expected);
  }
  write_file("\"KeysHit\"=hex:41,00\n");
  EXPECT_THROW(FileSettings(file_).read_text("KeysHit"), SettingsError);
  EXPECT_EQ(FileSettings(dir_ / "none.reg").read_text("KeysHit"), std::nullopt);
}

// A text written is read back as it was, escapes and all, over a value of
// any case or type; a text the line could not keep is refused, the file kept.
TEST_F(FileSettingsTest, ATextWrittenReadsBackAndOneOfSeveralLinesIsRefused) {
  write_file("\"hallserver\"=dword:00000001\n\"HiScoreA\"=\"7\"\n");
  FileSettings s(file_);
  const std::string url = "http://127.0.0.1:8080/a\"b\\c";
  s.write_text("HallServer", url);
  EXPECT_EQ(s.read_text("HALLSERVER"), url);
  EXPECT_EQ(read_file(),
            "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"
            "\"HallServer\"=\"http://127.0.0.1:8080/a\\\"b\\\\c\"\n\"HiScoreA\"=\"7\"\n");
  const std::string before = read_file();
  for (const std::string& bad : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)}) {
    EXPECT_THROW(s.write_text("HallName", bad), SettingsError);
  }
  EXPECT_EQ(read_file(), before);
}

TEST_F(FileSettingsTest, MissingFileReadsAsDefaultAndOpeningCreatesTheKey) {
  FileSettings s(file_);
  EXPECT_EQ(s.ReadInteger("", "SoundMode", -1), -1);
  s.open_or_create_key();
  EXPECT_EQ(read_file(), "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n");
  s.open_or_create_key();  // an existing key is left as it is
  EXPECT_EQ(read_file(), "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n");
}

TEST_F(FileSettingsTest, NamesMatchWithoutRegardToCaseAndAWriteReplacesTheOtherCase) {
  FileSettings s(file_);
  s.WriteInteger("", "HiScoreA", 120);
  EXPECT_EQ(s.ReadInteger("", "HiscoreA", 0), 120);
  s.WriteInteger("", "hiscorea", 7);
  s.WriteInteger("", "SoundMode", 2);
  EXPECT_EQ(s.ReadInteger("", "HISCOREA", 0), 7);
  EXPECT_EQ(read_file(),
            "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n"
            "\"hiscorea\"=\"7\"\n"
            "\"SoundMode\"=\"2\"\n");
}

TEST_F(FileSettingsTest, AValueOfAnotherTypeFailsTheReadNamingIt) {
  write_file("\"HiscoreB\"=dword:00000010\n");
  FileSettings s(file_);
  try {
    s.ReadInteger("", "HiscoreB", 0);
    FAIL() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("HiscoreB"), std::string::npos) << e.what();
  }
  // A write replaces it with text whatever its type.
  s.WriteInteger("", "HiScoreB", 4);
  EXPECT_EQ(s.ReadInteger("", "HiscoreB", 0), 4);
}

TEST_F(FileSettingsTest, ValuesOutsideTheKeyDoNotCount) {
  fs::create_directories(file_.parent_path());
  std::ofstream(file_) << "\"HiscoreA\"=\"5\"\n[HKEY_CURRENT_USER\\Software\\Other]\n\"HiscoreA\"=\"6\"\n";
  FileSettings s(file_);
  EXPECT_EQ(s.ReadInteger("", "HiscoreA", 0), 0);
  s.WriteInteger("", "HiscoreA", 9);
  EXPECT_EQ(s.ReadInteger("", "HiscoreA", 0), 9);
  EXPECT_NE(read_file().find("[HKEY_CURRENT_USER\\Software\\Other]\n\"HiscoreA\"=\"6\""), std::string::npos);
}

TEST_F(FileSettingsTest, AWriteThatCannotBeDoneRaisesTheStoresError) {
  // The folder cannot be made: a plain file stands where it should be (this holds for root too).
  fs::create_directories(dir_);
  std::ofstream(dir_ / "Tramonto") << "not a folder";
  FileSettings s(file_);
  EXPECT_THROW(s.WriteInteger("", "HiScoreA", 1), SettingsError);
  s.open_or_create_key();  // not an error
  EXPECT_EQ(s.ReadInteger("", "HiscoreA", 12), 12);
}

TEST_F(FileSettingsTest, AReaderNeverSeesAHalfWrittenFile) {
  FileSettings s(file_);
  s.WriteInteger("", "HiScoreA", 111);
  // Pad the file so that each write takes several system calls' worth of data.
  for (int i = 0; i < 200; ++i) s.WriteInteger("", "Pad" + std::to_string(i), 1000000 + i);

  // The writer starts only once the reader is about to read, so the two overlap.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    char c = 0;
    ::close(go[1]);
    if (::read(go[0], &c, 1) != 1) ::_exit(1);
    FileSettings w(file_);
    for (int i = 0; i < 300; ++i) w.WriteInteger("", "HiScoreA", i % 2 ? 222 : 111);
    ::_exit(0);
  }
  ::close(go[0]);
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  ::close(go[1]);
  int bad = 0;
  int reads = 0;
  int saw_new = 0;
  int status = 0;
  for (; ::waitpid(writer, &status, WNOHANG) == 0; ++reads) {
    const int v = s.ReadInteger("", "HiscoreA", -1);
    if (v != 111 && v != 222) ++bad;
    if (v == 222) ++saw_new;
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  // The reads ran while the writer wrote: some of them found its values.
  EXPECT_GT(reads, 0);
  EXPECT_GT(saw_new, 0) << "of " << reads << " reads";
  // A temporary file left by a crash does not disturb readers either.
  std::ofstream(file_.string() + ".tmp99999") << "[HKEY_CURRENT_USER\\Software\\Tramonto\\Zampo";
  EXPECT_NE(s.ReadInteger("", "HiscoreA", -1), -1);
}

// Runs fn in a child process and waits at most limit for it: a store that
// blocks on a file, or takes far longer than it should, fails the case instead
// of holding up the test.
bool finishes_in_child(const std::function<void()>& fn, int& exit_code,
                       std::chrono::milliseconds limit = std::chrono::seconds(3)) {
  const pid_t child = ::fork();
  if (child == 0) {
    fn();
    ::_exit(0);
  }
  int status = 0;
  for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += std::chrono::milliseconds(10)) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return false;
}

TEST_F(FileSettingsTest, SomethingElseInPlaceOfTheFileIsTheStoresErrorNamingItNeverAHang) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
      {"a file far larger than any settings",
       [](const fs::path& f) {
         std::ofstream out(f);
         out << "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n";
         out << std::string(3 << 20, ';') << "\n";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(file_.parent_path());
    c.make(file_);
    // Exit codes of the child: 1 read did not fail, 2 error without the file's name,
    // 3 write did not fail, 4 creating the key raised.
    int code = -1;
    const auto probe = [this] {
      FileSettings s(file_);
      try {
        s.open_or_create_key();
      } catch (...) {
        ::_exit(4);
      }
      try {
        s.ReadInteger("", "HiscoreA", 0);
        ::_exit(1);
      } catch (const SettingsError& e) {
        if (std::string(e.what()).find(file_.string()) == std::string::npos) ::_exit(2);
      }
      try {
        s.WriteInteger("", "HiScoreA", 5);
        ::_exit(3);
      } catch (const SettingsError& e) {
        if (std::string(e.what()).find(file_.string()) == std::string::npos) ::_exit(2);
      }
    };
    const auto type_before = fs::symlink_status(file_).type();
    const auto size_before = fs::is_regular_file(fs::symlink_status(file_)) ? fs::file_size(file_) : 0;
    ASSERT_TRUE(finishes_in_child(probe, code)) << "the store hangs";
    EXPECT_EQ(code, 0);
    // Whatever stood there is left as it was.
    EXPECT_EQ(fs::symlink_status(file_).type(), type_before);
    if (size_before != 0) {
      EXPECT_EQ(fs::file_size(file_), size_before);
    }
  }
}

TEST_F(FileSettingsTest, AWriteKeepsEveryOtherByteAndTheFilesMode) {
  struct Case {
    const char* what;
    std::string before;
    mode_t mode;
    std::string after;  // after writing HiScoreA = 7
  };
  const std::string key = "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]";
  const Case cases[] = {
      {"carriage returns in and outside the key",
       "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"X\"=\"a\\r\"\r\n\r\n" + key +
           "\r\n\"HiScoreA\"=\"1\"\r\n\"SoundMode\"=\"2\"\r\n",
       0644,
       "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"X\"=\"a\\r\"\r\n\r\n" + key +
           "\r\n\"HiScoreA\"=\"7\"\r\n\"SoundMode\"=\"2\"\r\n"},
      {"a new value takes the file's line end, before the blank line",
       key + "\r\n\"SoundMode\"=\"2\"\r\n\r\n[Other]\r\n", 0640,
       key + "\r\n\"SoundMode\"=\"2\"\r\n\"HiScoreA\"=\"7\"\r\n\r\n[Other]\r\n"},
      {"a last line without an end", key + "\n\"SoundMode\"=\"2\"", 0664,
       key + "\n\"SoundMode\"=\"2\"\n\"HiScoreA\"=\"7\"\n"},
      {"a mark of UTF-8", "\xEF\xBB\xBF" + key + "\n", 0600, "\xEF\xBB\xBF" + key + "\n\"HiScoreA\"=\"7\"\n"},
      {"the key ended by a lone carriage return", key + "\r", 0600, key + "\r\"HiScoreA\"=\"7\"\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(file_.parent_path());
    fs::remove(file_);
    std::ofstream(file_, std::ios::binary) << c.before;
    ASSERT_EQ(::chmod(file_.c_str(), c.mode), 0);
    FileSettings(file_).WriteInteger("", "HiScoreA", 7);
    EXPECT_EQ(read_file(), c.after);
    EXPECT_EQ(fs::status(file_).permissions(), static_cast<fs::perms>(c.mode));
  }
  // A file the store makes itself is the user's alone.
  fs::remove(file_);
  FileSettings(file_).WriteInteger("", "HiScoreA", 7);
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileSettingsTest, AUtf16FileIsReadAndWrittenBackInItsOwnByteOrder) {
  const std::string head =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\r\n";
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    // An accented letter outside the key comes through untouched too.
    const std::string accent = big_endian ? std::string("\x00\xE8", 2) : std::string("\xE8\x00", 2);
    const auto file_with = [&](const std::string& sound_mode) {
      return utf16(head + "\"HiScoreA\"=\"120\"\r\n\"SoundMode\"=" + sound_mode + "\r\n\r\n[Other]\r\n\"N\"=\"",
                   big_endian) +
             accent + utf16("\"\r\n", big_endian).substr(2);
    };
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << file_with("dword:00000001");
    FileSettings s(file_);
    EXPECT_EQ(s.ReadInteger("", "HiscoreA", 0), 120);
    EXPECT_THROW(s.ReadInteger("", "SoundMode", -1), SettingsError);
    s.WriteInteger("", "SoundMode", 2);
    EXPECT_EQ(read_file(), file_with("\"2\""));
    EXPECT_EQ(s.ReadInteger("", "SoundMode", -1), 2);
  }
}

TEST_F(FileSettingsTest, AWriteThroughALinkReplacesItsTargetInTheTargetsFolder) {
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(file_.parent_path());
  std::ofstream(elsewhere / "real.reg")
      << "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n\"HiScoreB\"=\"9\"\n";
  fs::create_symlink(elsewhere / "real.reg", dir_ / "hop");
  fs::create_symlink("../hop", file_);  // a relative link to another link
  FileSettings s(file_);
  s.WriteInteger("", "HiScoreA", 5);
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_TRUE(fs::is_symlink(dir_ / "hop"));
  EXPECT_EQ(read_bytes(elsewhere / "real.reg"),
            "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n\"HiScoreB\"=\"9\"\n\"HiScoreA\"=\"5\"\n");
  EXPECT_EQ(s.ReadInteger("", "HiscoreB", 0), 9);
  // Nothing of the write is left in the link's folder.
  for (const auto& e : fs::directory_iterator(file_.parent_path())) {
    EXPECT_EQ(e.path(), file_) << "left behind: " << e.path();
  }
}

TEST_F(FileSettingsTest, TemporariesOfDeadWritersGoAtTheNextWriteThoseOfLiveOnesStay) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  fs::create_directories(file_.parent_path());
  const fs::path stale = file_.string() + ".tmp" + std::to_string(dead);
  const fs::path live = file_.string() + ".tmp" + std::to_string(::getppid());
  const fs::path other = file_.string() + ".tmpnotapid";
  for (const auto& p : {stale, live, other}) std::ofstream(p) << std::string(4096, 'x');
  FileSettings(file_).WriteInteger("", "HiScoreA", 1);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
}

// Every value of a padded file, so that a lost or torn write shows.
std::string padded_key(int pads) {
  std::string body = "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n";
  for (int i = 0; i < pads; ++i) body += "\"Pad" + std::to_string(i) + "\"=\"" + std::to_string(1000000 + i) + "\"\n";
  return body;
}

TEST_F(FileSettingsTest, TwoProgramsWritingAtOnceKeepEachOthersValues) {
  fs::create_directories(file_.parent_path());
  std::ofstream(file_) << padded_key(2000);
  constexpr int kWrites = 60;
  // Each writer adds values of its own names; a write that lost the other's
  // update would drop one of them.
  std::vector<pid_t> writers;
  for (const char* who : {"A", "B"}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FileSettings w(file_);
      try {
        for (int i = 0; i < kWrites; ++i) w.WriteInteger("", std::string(who) + std::to_string(i), i);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  FileSettings s(file_);
  int lost = 0;
  for (const char* who : {"A", "B"}) {
    for (int i = 0; i < kWrites; ++i) lost += s.ReadInteger("", std::string(who) + std::to_string(i), -1) != i;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(s.ReadInteger("", "Pad1999", -1), 1001999);
}

TEST_F(FileSettingsTest, KillingAWriterAtAnyMomentLeavesTheOldOrTheNewFile) {
  // The program's three writes: PLAY's sound choice, Reset Hiscores, a high score.
  fs::create_directories(file_.parent_path());
  std::ofstream(file_) << padded_key(3000);
  std::mt19937 rng(12345);
  constexpr int kRounds = 60;
  int killed_mid_write = 0;  // rounds whose kill left a temporary behind
  // The kills fall at random within a few write cycles, however fast this build writes.
  const auto cycle_start = std::chrono::steady_clock::now();
  {
    FileSettings w(file_);
    for (int i = 0; i < 4; ++i) w.WriteInteger("", "SoundMode", i % 3);
  }
  const int window_us = static_cast<int>(std::clamp<long long>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - cycle_start).count() * 2,
      2000, 2000000));
  for (int round = 0; round < kRounds; ++round) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      FileSettings w(file_);
      for (int i = 0;; ++i) {
        w.WriteInteger("", "SoundMode", i % 3);
        w.WriteInteger("", "HiScoreA", 0);
        w.WriteInteger("", "HiScoreB", 0);
        w.WriteInteger("", "HiScoreA", i % 1000);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, window_us)(rng)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    killed_mid_write += fs::exists(file_.string() + ".tmp" + std::to_string(writer));
    // The file is whole: every padding value and a value of each name the writer wrote.
    FileSettings s(file_);
    ASSERT_EQ(s.ReadInteger("", "Pad0", -1), 1000000) << "round " << round;
    ASSERT_EQ(s.ReadInteger("", "Pad2999", -1), 1002999) << "round " << round;
    ASSERT_TRUE(read_file().ends_with("\n")) << "round " << round;
    const int mode = s.ReadInteger("", "SoundMode", -1);
    ASSERT_TRUE(mode >= -1 && mode <= 2) << mode;
  }
  // The kills did land inside writes, not only between them.
  EXPECT_GT(killed_mid_write, 0);
  std::cout << killed_mid_write << " of " << kRounds << " kills landed inside a write\n";
  // The temporaries of the killed writers are gone after the next write.
  FileSettings(file_).WriteInteger("", "HiScoreB", 1);
  for (const auto& e : fs::directory_iterator(file_.parent_path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "ZampoVistalunga.reg" || name == "ZampoVistalunga.reg.lock" ||
                name == "ZampoVistalunga.reg.queue")
        << name;
  }
}

TEST(ParseInt32, AcceptsOnlySignAndDigits) {
  int v = 0;
  EXPECT_TRUE(parse_int32("-0", v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(parse_int32("", v));
  EXPECT_FALSE(parse_int32("0x10", v));
  EXPECT_FALSE(parse_int32("99999999999999999999", v));
}

TEST(FileSettingsPath, FollowsTheXdgRulesAndNeverTheWorkingFolder) {
  struct Case {
    const char* what;
    const char* xdg_config_home;
    const char* home;
    const char* user_database;  // the home folder the user's entry gives
    const char* expected;       // the folder holding Tramonto/, or "" for none
  };
  const Case cases[] = {
      {"an absolute XDG_CONFIG_HOME", "/x/cfg", "/h", "/u", "/x/cfg"},
      {"a relative XDG_CONFIG_HOME is ignored", "rel/cfg", "/h", "/u", "/h/.config"},
      {"an empty XDG_CONFIG_HOME", "", "/h", "/u", "/h/.config"},
      {"no HOME: the user database", nullptr, nullptr, "/u", "/u/.config"},
      {"an empty HOME: the user database", nullptr, "", "/u", "/u/.config"},
      {"a relative HOME: the user database", "rel/cfg", "rel", "/u", "/u/.config"},
      {"no home anywhere", nullptr, nullptr, "", ""},
      {"a relative home in the user database", "rel/cfg", nullptr, "u", ""},
      {"a HOME that does not exist, and no other looked for", nullptr, "/gone", "/u", ""},
      {"a user database's home that does not exist", nullptr, nullptr, "/gone", ""},
      {"an XDG_CONFIG_HOME that does not exist", "/gone", "/h", "/u", "/gone"},
  };
  // Every folder named here exists but /gone.
  const auto is_folder = [](const fs::path& p) { return p != "/gone"; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path expected = *c.expected ? fs::path(c.expected) / "Tramonto/ZampoVistalunga.reg" : fs::path();
    const auto user_home = [&] { return fs::path(c.user_database); };
    EXPECT_EQ(settings_path_for(c.xdg_config_home, c.home, user_home, is_folder), expected);
  }
}

TEST_F(FileSettingsTest, AHomeThatDoesNotExistIsNotMadeButTheFoldersBelowAnExistingOneAre) {
  struct Case {
    const char* what;
    const char* xdg_config_home;  // below the test's folder, or none
    const char* home;
    const char* user_database;
    const char* written;  // the settings file made, or "" for none
  };
  const Case cases[] = {
      {"a HOME that does not exist", nullptr, "gone", "user", ""},
      {"a user database's home that does not exist", nullptr, nullptr, "gone", ""},
      {"a HOME without .config", nullptr, "home", "user", "home/.config/Tramonto/ZampoVistalunga.reg"},
      {"an XDG_CONFIG_HOME that does not exist", "gone/cfg", "home", "user", "gone/cfg/Tramonto/ZampoVistalunga.reg"},
  };
  const auto in_dir = [this](const char* name) { return name ? (dir_ / name).string() : std::string(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "user");
    const std::string xdg = in_dir(c.xdg_config_home), home = in_dir(c.home), user = in_dir(c.user_database);
    FileSettings s(settings_path_for(c.xdg_config_home ? xdg.c_str() : nullptr, c.home ? home.c_str() : nullptr,
                                     [&] { return fs::path(user); }));
    // What the program does first, then a write of its own.
    s.open_or_create_key();
    if (*c.written) {
      s.WriteInteger("", "Zoom", 2);
      EXPECT_EQ(s.path(), dir_ / c.written);
      EXPECT_EQ(s.ReadInteger("", "Zoom", 1), 2);
    } else {
      EXPECT_THROW(s.WriteInteger("", "Zoom", 2), SettingsError);
      EXPECT_EQ(s.ReadInteger("", "Zoom", 1), 1);
      EXPECT_FALSE(fs::exists(dir_ / "gone"));
      EXPECT_TRUE(fs::is_empty(dir_ / "home"));
      EXPECT_TRUE(fs::is_empty(dir_ / "user"));
    }
  }
}

TEST(FileSettingsPath, WithoutHomeTheProgramTakesTheUsersEntryInTheUserDatabase) {
  int code = -1;
  // In a child, whose environment can go without disturbing the other tests.
  ASSERT_TRUE(finishes_in_child(
      [] {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HOME");
        const passwd* entry = ::getpwuid(::getuid());
        if (entry == nullptr || entry->pw_dir[0] != '/') ::_exit(2);
        if (FileSettings::default_path() != fs::path(entry->pw_dir) / ".config/Tramonto/ZampoVistalunga.reg")
          ::_exit(1);
      },
      code));
  EXPECT_EQ(code, 0);
}

TEST_F(FileSettingsTest, WithNoHomeAtAllReadsGiveDefaultsAndWritesFailLikeAnUnwritableFolder) {
  fs::create_directories(dir_);
  // Exit codes: 1 a read did not give its default, 2 a write did not fail, 3 something was written.
  int code = -1;
  ASSERT_TRUE(finishes_in_child(
      [this] {
        if (::chdir(dir_.c_str()) != 0) ::_exit(9);
        FileSettings s(settings_path_for(nullptr, nullptr, [] { return fs::path(); }));
        s.open_or_create_key();
        if (s.ReadInteger("", "HiscoreA", 12) != 12) ::_exit(1);
        try {
          s.WriteInteger("", "Zoom", 2);
          ::_exit(2);
        } catch (const SettingsError&) {
        }
        if (!fs::is_empty(dir_)) ::_exit(3);
      },
      code));
  EXPECT_EQ(code, 0);
}

// A file a few bytes under the reader's limit: the key, a high score and one long comment.
std::string near_the_limit(std::size_t size) {
  std::string body = "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n\"HiScoreA\"=\"4321\"\n;";
  body += std::string(size - body.size() - 1, 'x') + "\n";
  return body;
}

TEST_F(FileSettingsTest, AWriteThatWouldMakeTheFileTooLargeToReadIsRefusedAndTheFileKept) {
  const std::string zoom_line = "\"Zoom\"=\"2\"\n";
  struct Case {
    const char* what;
    std::size_t size;
    bool written;
  };
  const Case cases[] = {
      {"the new file just at the limit", kMaxSettingsFileBytes - zoom_line.size(), true},
      {"one byte beyond it", kMaxSettingsFileBytes - zoom_line.size() + 1, false},
      {"ten bytes under the limit before the write", kMaxSettingsFileBytes - 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(file_.parent_path());
    const std::string before = near_the_limit(c.size);
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << before;
    FileSettings s(file_);
    if (c.written) {
      s.WriteInteger("", "Zoom", 2);
      EXPECT_EQ(read_file().size(), kMaxSettingsFileBytes);
      EXPECT_EQ(s.ReadInteger("", "Zoom", 1), 2);
    } else {
      EXPECT_THROW(s.WriteInteger("", "Zoom", 2), SettingsError);
      EXPECT_EQ(read_file(), before);
      // A write that does not grow the file is still made.
      s.WriteInteger("", "HiScoreA", 1234);
    }
    // No value already stored is lost, and the file still reads.
    EXPECT_EQ(s.ReadInteger("", "HiscoreA", 0), c.written ? 4321 : 1234);
  }
}

TEST_F(FileSettingsTest, AWriteOverAFileOfDuplicatesTakesOnePassOverIt) {
  // About 95 000 lines of one value fill the largest file read, each a
  // duplicate that the write drops: removing them one by one took seconds for
  // each write, three of them far more than the time allowed here.
  std::string body;
  for (int i = 0; body.size() + 16 < kMaxSettingsFileBytes - 200; ++i)
    body += i % 2 ? "\"Zoom\"=\"3\"\n" : "\"zoom\"=\"3\"\n";
  body += "\"HiScoreA\"=\"77\"\n";
  // The sanitized debug build runs everything several times slower, and gets more room.
#if defined(__SANITIZE_ADDRESS__)
  constexpr auto kAllowed = std::chrono::seconds(30);
#else
  constexpr auto kAllowed = std::chrono::seconds(10);
#endif
  int code = -1;
  ASSERT_TRUE(finishes_in_child(
      [&] {
        for (int round = 0; round < 3; ++round) {
          write_file(body);
          FileSettings s(file_);
          s.WriteInteger("", "Zoom", 2);
          if (s.ReadInteger("", "ZOOM", 1) != 2) ::_exit(1);
        }
      },
      code, kAllowed))
      << "three writes over the duplicates did not end within " << kAllowed.count() << " s";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_file(),
            "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n\"Zoom\"=\"2\"\n\"HiScoreA\"=\"77\"\n");
}

TEST_F(FileSettingsTest, ALockHeldByAnotherProgramCostsTheWriteNotSecondsOfWaiting) {
  write_file("\"HiScoreA\"=\"5\"\n");
  const std::string before = read_file();
  // Another open of the lock file stands for another program: flock locks of
  // two opens exclude each other, in one process as in two.
  const int holder = ::open((file_.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  int code = -1;
  const bool finished = finishes_in_child(
      [this] {
        try {
          FileSettings(file_).WriteInteger("", "HiScoreA", 6);
          ::_exit(1);
        } catch (const SettingsError& e) {
          if (std::string(e.what()).find("held by another program") == std::string::npos) ::_exit(2);
        }
      },
      code, std::chrono::seconds(2));
  EXPECT_TRUE(finished) << "the write waited 2 s or more for the lock";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_file(), before);
  ::close(holder);
  FileSettings(file_).WriteInteger("", "HiScoreA", 6);
  EXPECT_EQ(FileSettings(file_).ReadInteger("", "HiscoreA", 0), 6);
}

// A change decided on the stored value: a game over that reads the high score,
// compares and writes. Another program's game over that comes between the read
// and the write waits for the write, and then decides on what it left: the
// higher score survives, whichever came first.
TEST_F(FileSettingsTest, AChangeDecidedOnTheStoredValueLetsNoOtherWriterBetweenItsReadAndItsWrite) {
  write_file("\"SoundMode\"=\"2\"\r\n\"HiScoreA\"=\"0\"\r\n");
  int read_done[2];
  ASSERT_EQ(::pipe(read_done), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // Exit codes: 0 it decided on the first program's 3, 1 on another value, 2 it failed.
    ::close(read_done[1]);
    char c = 0;
    if (::read(read_done[0], &c, 1) != 1) ::_exit(3);
    std::optional<int> seen;
    try {
      FileSettings(file_).UpdateInteger("", "HiscoreA", [&](std::optional<int> stored) -> std::optional<int> {
        seen = stored;
        return stored.value_or(0) < 500 ? std::optional<int>(500) : std::nullopt;
      });
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(seen == 3 ? 0 : 1);
  }
  ::close(read_done[0]);
  std::optional<int> seen;
  FileSettings(file_).UpdateInteger("", "HiScoreA", [&](std::optional<int> stored) -> std::optional<int> {
    seen = stored;
    // The other program starts its change now, and has the time to finish it
    // before this one writes, unless the lock holds it back.
    EXPECT_EQ(::write(read_done[1], "r", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return stored.value_or(0) < 3 ? std::optional<int>(3) : std::nullopt;
  });
  ::close(read_done[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_EQ(seen, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program did not decide on 3";
  EXPECT_EQ(read_file(),
            "[HKEY_CURRENT_USER\\Software\\Tramonto\\ZampoVistalunga]\n\"SoundMode\"=\"2\"\r\n\"HiscoreA\"=\"500\"\r\n")
      << "written as a write writes it, every other byte kept";
}

// What a change sees and what fails when there is no lock or no file to
// change: the change is decided on what a read finds, and only a write it asks
// for fails, as a read and a write made apart would.
TEST_F(FileSettingsTest, AChangeWithoutTheLockOrAHomeFailsOnlyWhenItWrites) {
  struct Case {
    const char* what;
    bool no_home;
    std::optional<int> write;  // what the change asks to store
    std::optional<int> seen;
    int code;  // 0 the change ran once and nothing failed, 1 it failed naming the value
  } cases[] = {
      {"lock held, nothing to write", false, std::nullopt, 5, 0},
      {"lock held, a write", false, 6, 5, 1},
      {"no home, nothing to write", true, std::nullopt, std::nullopt, 0},
      {"no home, a write", true, 6, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("\"HiScoreA\"=\"5\"\n");
    const std::string before = read_file();
    const int holder = ::open((file_.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    int code = -1;
    ASSERT_TRUE(finishes_in_child(
        [&] {
          FileSettings s(c.no_home ? fs::path() : file_);
          int runs = 0;
          try {
            s.UpdateInteger("", "HiscoreA", [&](std::optional<int> stored) {
              ++runs;
              if (stored != c.seen) ::_exit(3);
              return c.write;
            });
          } catch (const SettingsError& e) {
            ::_exit(runs == 1 && std::string(e.what()).starts_with("Failed to set data for 'HiscoreA'") ? 1 : 4);
          }
          ::_exit(runs == 1 ? 0 : 5);
        },
        code));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(read_file(), before);
    ::close(holder);
  }
}

}  // namespace
}  // namespace zampo
