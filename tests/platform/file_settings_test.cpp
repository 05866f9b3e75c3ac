// The settings file: reading rules, case-insensitive names, whole-file writes.
#include "file_settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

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
  std::string read_file() const {
    std::ifstream in(file_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_, file_;
};

TEST_F(FileSettingsTest, ReadingRules) {
  struct Case {
    const char* stored;  // line after the name, or null for no value
    int expected;
  };
  const Case cases[] = {
      {nullptr, 33},    // missing: default
      {"\"\"", 33},     // empty text
      {"\"12a\"", 33},  // trailing letter
      {"\" 12\"", 33},  // blanks are not part of the form
      {"\"-5\"", -5},   // a negative number reads as itself
      {"\"+8\"", 8},
      {"\"0\"", 0},
      {"\"999\"", 999},
      {"\"2147483647\"", 2147483647},
      {"\"-2147483648\"", -2147483647 - 1},
      {"\"2147483648\"", 33},  // outside the 32-bit range
      {"\"-\"", 33},
  };
  for (const auto& c : cases) {
    write_file(c.stored ? std::string("\"HiscoreA\"=") + c.stored + "\n" : "");
    FileSettings s(file_);
    EXPECT_EQ(s.ReadInteger("", "HiscoreA", 33), c.expected) << (c.stored ? c.stored : "(missing)");
  }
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

TEST(ParseInt32, AcceptsOnlySignAndDigits) {
  int v = 0;
  EXPECT_TRUE(parse_int32("-0", v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(parse_int32("", v));
  EXPECT_FALSE(parse_int32("0x10", v));
  EXPECT_FALSE(parse_int32("99999999999999999999", v));
}

TEST(FileSettingsPath, FollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(FileSettings::default_path(), fs::path("/tmp/cfg/Tramonto/ZampoVistalunga.reg"));
  ::setenv("XDG_CONFIG_HOME", "", 1);
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(FileSettings::default_path(), fs::path(home) / ".config/Tramonto/ZampoVistalunga.reg");
  }
  if (old) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace zampo
