// The record's text, its reader's answers to broken files, and when the
// recorder begins and ends a record.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "recorded_game.h"
#include "replay/record.h"

namespace zampo::replay {
namespace {

const std::string kHeader =
    "zampo-replay 2\n"
    "variant A\n"
    "program 1.0.0\n"
    "started 2026-01-02T10:00:00\n"
    "hiscore 12\n"
    "jump-left 0\n"
    "shown Im_Base Puls_GameB\n";
const std::string kBody =
    "0 mouse-up Puls_GameA left - 2 3\n"
    "1 tick TimerMusicaAvvio\n"
    "7000 key-down 17\n"
    "7030 key-up 17\n"
    "7400 mouse-move Im_Base LS -4 12\n"
    "7495 tick TimerGioco\n"
    "seed 3600012345\n";

TEST(RecordText, ReadsWhatItWrites) {
  const std::string text = kHeader +
                           "0 mouse-up Puls_GameA left - 2 3\n"
                           "1 tick TimerMusicaAvvio\n"
                           "7000 key-down 17\n"
                           "7400 mouse-move Im_Base LS -4 12\n"
                           "7495 tick TimerGioco\n"
                           "seed 3600012345\n"
                           "draw 100 57\n"
                           "end game-over duration 9000 score 3\n";
  const Record r = parse_record(text);
  EXPECT_EQ(r.variant, 'A');
  EXPECT_EQ(r.hiscore, 12);
  ASSERT_EQ(r.shown.size(), 2u);
  EXPECT_EQ(r.shown[1], Puls_GameB);
  ASSERT_EQ(r.events.size(), 7u);
  EXPECT_EQ(r.events[3].kind, EventKind::MouseMove);
  // The letters LS stand for the left button and the shift key held during the move; a lone "-" in
  // that place means none.
  EXPECT_TRUE(r.events[3].shift.left && r.events[3].shift.shift && !r.events[3].shift.ctrl);
  EXPECT_EQ(r.events[3].x, -4);
  // Lines are counted from 1 through the whole file: seven of the header, and this is the fifth
  // event, so 12.
  EXPECT_EQ(r.events[4].line, 12);
  // Past the largest signed 32-bit number, 2,147,483,647, but within the unsigned range, so the
  // seed must not pass through an int.
  EXPECT_EQ(r.events[5].seed, 3600012345u);
  EXPECT_EQ(r.events[6].result, 57);
  EXPECT_EQ(r.ending, Ending::GameOver);
  EXPECT_EQ(r.duration_ms, 9000u);
  // The writer gives back the very text that was read, which holds only if the text is already in
  // the writer's own form: its order of lines, its spacing and "\n" at each line's end.
  EXPECT_EQ(to_text(r), text);
  // Line ends of another system read the same.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(to_text(parse_record(crlf)), text);
}

// The text is a std::string because the cases are joined from pieces and one of them holds a NUL
// byte. The line is the one the error must name, and says is a part of its message, not the whole.
struct Broken {
  const char* what;
  std::string text;
  int line;
  const char* says;
};

TEST(RecordText, ABrokenFileIsAnErrorNamingItsLine) {
  const std::string end = "end game-over duration 9000 score 3\n";
  const std::string header_to_program = "zampo-replay 1\nvariant A\nprogram 1.0.0\n";
  const std::string header_to_hiscore = "zampo-replay 1\nvariant A\nprogram 1.0.0\nstarted 2026-01-02T10:00:00\n";
  const Broken cases[] = {
      {"empty", "", 1, "empty"},
      {"another kind of file", "[HKEY_CURRENT_USER]\n", 1, "not a replay"},
      {"a later format", "zampo-replay 3\n", 1, "format version"},
      {"a format before any", "zampo-replay 0\n", 1, "format version"},
      {"cut in the header", "zampo-replay 1\nvariant A\n", 3, "ends inside its header"},
      {"a third variant", "zampo-replay 1\nvariant C\n", 2, "A or B"},
      {"a high score in words", header_to_hiscore + "hiscore twelve\n", 5, "high score"},
      {"a high score past 32 bits", header_to_hiscore + "hiscore 99999999999\n", 5, "high score"},
      {"an element of no device", kHeader.substr(0, kHeader.rfind("shown")) + "shown Im_Moon\n", 7, "Im_Moon"},
      {"begins with a key", kHeader + "0 key-down 17\n" + end, 8, "begins with the left release"},
      {"an unknown timer", kHeader + kBody + "7600 tick TimerMoon\n" + end, 15, "TimerMoon"},
      {"time going back", kHeader + kBody + "7000 tick TimerCincio\n" + end, 15, "goes back"},
      {"a draw past its bound", kHeader + kBody + "draw 100 100\n" + end, 15, "draw's result"},
      {"a bound of nothing", kHeader + kBody + "draw 0 0\n" + end, 15, "bound"},
      {"a seed past 32 bits", kHeader + kBody + "seed 4294967296\n" + end, 15, "seed"},
      {"a key code past a byte", kHeader + kBody + "7600 key-down 256\n" + end, 15, "virtual-key"},
      {"a shift out of order", kHeader + kBody + "7600 mouse-move Im_Base SL 1 1\n" + end, 15, "LRMSCA"},
      {"a mouse event cut short", kHeader + kBody + "7600 mouse-down Im_Base left -\n" + end, 15, "mouse event"},
      {"a fourth mouse button", kHeader + kBody + "7600 mouse-down Im_Base fourth - 1 1\n" + end, 15, "button"},
      {"a time of thirty-two years", kHeader + kBody + "1000000000001 tick TimerGioco\n" + end, 15, "time"},
      {"no end line", kHeader + kBody, 15, "without its end line"},
      {"cut inside a line", kHeader + kBody + "7600 tick Timer", 15, "no timer"},
      {"a line after the end", kHeader + kBody + end + "7600 tick TimerGioco\n", 16, "after the end"},
      {"an empty line", kHeader + kBody + "\n" + end, 15, "empty line"},
      {"a NUL byte", kHeader + kBody + std::string("7600 key-down 1\0", 16) + "7\n" + end, 15, "printable"},
      {"a line too long", kHeader + kBody + std::string(5000, '7') + "\n" + end, 15, "longer than"},
      {"an end that does not add up", kHeader + kBody + "end game-over duration 10 score 3\n", 15, "duration"},
      {"an end of no kind", kHeader + kBody + "end stopped duration 9000 score 3\n", 15, "game-over, acl or closed"},
      {"a start of no time", header_to_program + "started garbage\n", 4, "start time"},
      {"a start left out", header_to_program + "started -\n", 4, "start time"},
      {"a start with a space", header_to_program + "started 2026-12-16 13:03:13.123\n", 4, "takes 1 value"},
      {"a start of no leap year", header_to_program + "started 2026-02-29T10:00:00.000\n", 4, "start time"},
      {"a start at hour 24", header_to_program + "started 2026-12-16T24:00:00.000\n", 4, "start time"},
      {"a start's thirteenth month", header_to_program + "started 2026-13-01T10:00:00.000\n", 4, "start time"},
      {"a start in microseconds", header_to_program + "started 2026-12-16T13:03:13.123456\n", 4, "start time"},
      {"a start with its zone", header_to_program + "started 2026-12-16T13:03:13.123+01:00\n", 4, "start time"},
      {"a start without a leading zero", header_to_program + "started 2026-1-16T13:03:13.123\n", 4, "start time"},
      {"a pause before the game", kHeader + "paused 10\n" + end, 8, "begins with the left release"},
      {"a pause in words", kHeader + kBody + "paused long\n" + end, 15, "pause"},
  };
  for (const Broken& c : cases) {
    try {
      parse_record(c.text);
      // Reached only if parse_record returned. The failure is noted and the loop goes on, so one
      // run shows each case that was read by mistake.
      ADD_FAILURE() << c.what << ": read without an error";
    } catch (const RecordError& e) {
      EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

// The result is the time of day in microseconds, without the date: 13:03:13.123 is 46,993 seconds
// and 123 ms, so 46,993,123,000. The date must still exist in the calendar. 2000 has a 29
// February, as it divides by 400; 1900 has none.
TEST(RecordText, StartTimesAsTheRecordingProgramWritesThem) {
  const struct {
    const char* text;
    std::uint64_t us;
  } cases[] = {
      {"2026-12-16T13:03:13.123", 46'993'123'000},
      {"2026-01-02T10:00:00", 36'000'000'000},  // without the milliseconds: at the second
      {"2026-12-16T00:00:00.000", 0},
      {"2028-02-29T23:59:59.999", 86'399'999'000},
      {"2000-02-29T12:00:00.000", 43'200'000'000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(start_microseconds_of_day(c.text), std::optional<std::uint64_t>(c.us)) << c.text;
  // Minutes and seconds stop at 59, and a fraction has to have three digits: a bare point or two
  // digits are refused, while leaving out both point and digits is allowed.
  for (const char* bad : {"1900-02-29T12:00:00.000", "2026-04-31T12:00:00.000", "2026-12-16T12:60:00.000",
                          "2026-12-16T12:00:60.000", "2026-12-16T12:00:00.", "2026-12-16T12:00:00.12", ""}) {
    EXPECT_FALSE(start_microseconds_of_day(bad).has_value()) << bad;
  }
}

TEST(RecordText, ReadsTheSameInPiecesCutAnywhere) {
  const std::string text =
      kHeader + kBody + "paused 1500000\n" + "8000 key-down 37\n" + "end game-over duration 9000 score 3\n";
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& whole : {text, crlf}) {
    // Cuts at 0 and at the full size are included, so one of the pieces is empty. In the CRLF text
    // a cut also falls between "\r" and "\n", where the parser has to carry the unfinished line
    // end over to the next piece.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
      RecordParser parser;
      parser.feed(std::string_view(whole).substr(0, cut));
      parser.feed(std::string_view(whole).substr(cut));
      EXPECT_EQ(to_text(parser.finish()), text) << "cut at " << cut;
    }
    RecordParser bytes;
    // Each view covers the loop's own copy of one character, which lives only until the next turn,
    // so the parser has to keep what it needs during feed.
    for (char c : whole) bytes.feed(std::string_view(&c, 1));
    EXPECT_EQ(to_text(bytes.finish()), text);
  }
  // A line too long is refused as soon as it is, whatever the pieces.
  RecordParser parser;
  parser.feed(kHeader + kBody);
  try {
    // No line end is fed and finish() is not called, so the error can come only from feed itself.
    // A parser that waited for the end of the line would go on storing an endless one.
    for (int i = 0; i < 5000; ++i) parser.feed("7");
    ADD_FAILURE() << "a line of 5000 bytes read";
  } catch (const RecordError& e) {
    EXPECT_EQ(e.line(), 15);
    EXPECT_NE(std::string(e.what()).find("longer than"), std::string::npos) << e.what();
  }
}

TEST(RecordText, AFileOverTheLimitIsRefusedBeforeItIsRead) {
  // Round brackets are needed for a count and a character; braces would choose the constructor
  // that takes a list of characters.
  const std::string huge(kMaxRecordBytes + 1, '\n');
  EXPECT_THROW(parse_record(huge), RecordError);
}

using testing::RecordingRig;

TEST(Recorder, BeginsAtTheReleaseThatStartsAGameAndEndsAtACL) {
  RecordingRig rig;
  rig.click(Sh_Open, false);
  // A release with no press first starts the game too: the device does not ask.
  rig.key(keys::kLeft, true);
  EXPECT_FALSE(rig.recorder.recording()) << "nothing before the release";
  rig.click(Puls_GameB, true);
  // Same button and same kind of event as the release that does start a game, but from the right
  // mouse button, so only the button can make the difference.
  rig.input(mouse_event(EventKind::MouseUp, Puls_GameB, MouseButton::Right, {}, 1, 1));
  EXPECT_FALSE(rig.recorder.recording()) << "a right release starts nothing";
  rig.click(Puls_GameB, false);
  ASSERT_TRUE(rig.recorder.recording());
  rig.virtual_timers.advance(1000);
  rig.click(Puls_GameA, true);  // ignored while a game runs, recorded all the same
  rig.click(Puls_GameA, false);
  EXPECT_TRUE(rig.recorder.recording()) << "a game button during a game starts no record";
  // The press alone ends the record; no release is sent. The record is handed over at once,
  // without a call to close().
  rig.click(Sh_ACL, true);
  EXPECT_FALSE(rig.recorder.recording());
  ASSERT_EQ(rig.records.size(), 1u);
  const Record& r = rig.records[0];
  EXPECT_EQ(r.variant, 'B');
  EXPECT_EQ(r.ending, Ending::Acl);
  EXPECT_EQ(r.duration_ms, 1000u);
  // The press of the game button came before the recording, as did the key, so neither is in the
  // record: it opens with the release.
  EXPECT_EQ(r.events.front().kind, EventKind::MouseUp);
  EXPECT_EQ(r.events.back().kind, EventKind::MouseDown);
  // The event that ends the record is still written into it, at the moment that is also its
  // duration.
  EXPECT_EQ(r.events.back().target, Sh_ACL);
  EXPECT_EQ(r.events.back().ms, 1000u);
  int ticks = 0;
  for (const Event& e : r.events) ticks += e.kind == EventKind::Tick ? 1 : 0;
  EXPECT_EQ(ticks, 2) << "the intro's first two steps, 1 and 551 ms after the release";
}

TEST(Recorder, LeavesPausesOutOfItsTimesAndEndsAtClose) {
  RecordingRig rig;
  rig.click(Sh_Open, false);
  rig.click(Puls_GameA, true);
  rig.click(Puls_GameA, false);
  rig.virtual_timers.advance(500);
  // The pause is made on the recorder's timers, while the virtual timers beneath them run on for a
  // minute.
  rig.recorder.timers().pause();
  rig.virtual_timers.advance(60000);
  rig.recorder.timers().resume();
  rig.virtual_timers.advance(500);
  rig.recorder.close();
  ASSERT_EQ(rig.records.size(), 1u);
  const Record& r = rig.records[0];
  EXPECT_EQ(r.ending, Ending::Closed);
  // 500 ms before the pause and 500 after it; the 60,000 between are not part of the duration.
  EXPECT_EQ(r.duration_ms, 1000u);
  EXPECT_LE(r.events.back().ms, 1000u);
  const std::string text = to_text(r);
  // The pause line counts in microseconds, unlike the event times: 60,000 ms are written as
  // 60000000.
  EXPECT_NE(text.find("\npaused 60000000\n"), std::string::npos) << "the clock went on meanwhile";
  const Record read = parse_record(text);
  // The pause line has to survive the reading without adding or dropping an event.
  EXPECT_EQ(read.events.size(), r.events.size());
}

}  // namespace
}  // namespace zampo::replay
