// The sound service over a recording library: what start, Suona, Silenzio
// and release ask of the library, and when start reports a failure.

#include <gtest/gtest.h>

#include "fakes.h"

namespace zampo {
namespace {

using testing::RecordingSoundLibrary;

static_assert(SoundService::kSampleCount == 38, "ten named samples and 28 notes");

// The sample files in load and release order.
std::vector<std::string> sample_files() {
  std::vector<std::string> files = {"Chance", "Hammer1", "Hammer2", "Jingle1", "Jingle2",
                                    "Jump",   "Miss1",   "Miss2",   "Over",    "Start"};
  for (int k = 1; k <= 28; ++k) files.push_back("Note" + std::to_string(k));
  for (auto& f : files) f = "SOUND/" + f + ".wav";
  return files;
}

std::vector<std::string> expected_start(int kind) {
  std::vector<std::string> calls = {"SetOutput " + std::to_string(kind), "Init 22050 64 0"};
  for (const auto& f : sample_files()) calls.push_back("Load -1 " + f + " 8192 0 0");
  return calls;
}

std::vector<std::string> expected_release(const std::vector<SampleHandle>& handles) {
  std::vector<std::string> calls;
  for (auto h : handles) calls.push_back("Free " + std::to_string(h));
  calls.push_back("Close");
  return calls;
}

TEST(SoundService, StartSelectsTheOutputInitialisesAndLoadsAll38InTableOrder) {
  for (int kind : {1, 2}) {
    RecordingSoundLibrary lib;
    SoundService sound(lib);
    EXPECT_TRUE(sound.start(kind));
    EXPECT_EQ(lib.calls, expected_start(kind)) << "output kind " << kind;
  }
}

struct MissingCase {
  const char* missing;
  bool started;
};

// Only the first sample decides; every load is made whatever came before.
TEST(SoundService, OnlyAMissingFirstSampleFailsTheStart) {
  const MissingCase cases[] = {
      {"", true},          {"Chance.wav", false}, {"Hammer1.wav", true}, {"Start.wav", true},
      {"Note7.wav", true}, {"Note28.wav", true},  {".wav", false},
  };
  for (const auto& c : cases) {
    RecordingSoundLibrary lib;
    if (*c.missing) lib.missing = {c.missing};
    SoundService sound(lib);
    EXPECT_EQ(sound.start(1), c.started) << c.missing;
    EXPECT_EQ(lib.calls, expected_start(1)) << c.missing;
  }
}

TEST(SoundService, AMissingNoteLeavesOnlyItsHandleAtZero) {
  RecordingSoundLibrary lib;
  lib.missing = {"Note7.wav"};
  SoundService sound(lib);
  ASSERT_TRUE(sound.start(2));
  for (int k = 1; k <= 28; ++k) EXPECT_EQ(sound.NoteSamples[k] == 0, k == 7) << "Note" << k;
  EXPECT_NE(sound.SampleStart, 0u);
}

// "(no sound)": nothing reaches the library until release frees 38 zero handles.
TEST(SoundService, WithoutStartOnlyReleaseReachesTheLibrary) {
  RecordingSoundLibrary lib;
  SoundService sound(lib);
  sound.SoundEnabled = false;
  sound.Suona(sound.SampleJump);
  sound.Silenzio();
  EXPECT_TRUE(lib.calls.empty());
  sound.release();
  EXPECT_EQ(lib.calls, expected_release(std::vector<SampleHandle>(38, 0)));
}

TEST(SoundService, ReleaseFreesTheLoadedHandlesInLoadOrderThenCloses) {
  RecordingSoundLibrary lib;
  lib.missing = {"Jingle2.wav"};
  SoundService sound(lib);
  ASSERT_TRUE(sound.start(1));
  std::vector<SampleHandle> loaded;  // what the library handed out, 0 for the failed load
  SampleHandle next = 100;
  for (const auto& f : sample_files()) loaded.push_back(f.ends_with("Jingle2.wav") ? 0 : next++);
  lib.calls.clear();
  sound.release();
  EXPECT_EQ(lib.calls, expected_release(loaded));
  // The handles are cleared, so a second release frees no chunk twice.
  lib.calls.clear();
  sound.release();
  EXPECT_EQ(lib.calls, expected_release(std::vector<SampleHandle>(38, 0)));
  EXPECT_EQ(sound.SampleChance, 0u);
}

struct PlayCase {
  bool enabled;
  SampleHandle handle;
  std::vector<std::string> calls;
};

// Suona hands any handle, 0 included, to a free channel; Silenzio stops every channel.
TEST(SoundService, SuonaAndSilenzioActOnlyWhileSoundIsEnabled) {
  const PlayCase cases[] = {
      {true, 105, {"Play -1 105", "Play -1 105", "Stop -3"}},
      {true, 0, {"Play -1 0", "Play -1 0", "Stop -3"}},
      {false, 105, {}},
  };
  for (const auto& c : cases) {
    RecordingSoundLibrary lib;
    SoundService sound(lib);
    sound.SoundEnabled = c.enabled;
    sound.Suona(c.handle);
    sound.Suona(c.handle);  // a second play does not stop the first
    sound.Silenzio();
    EXPECT_EQ(lib.calls, c.calls) << "enabled " << c.enabled << " handle " << c.handle;
  }
}

}  // namespace
}  // namespace zampo
