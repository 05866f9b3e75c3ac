/*
 * Turns the text of a melody or a note bank into timed tones. Lines are split into words and fed
 * one at a time to a single Reader, which carries the tempo, voice, peak and current time from
 * line to line, so the order of lines matters. Setting lines only change that state; note lines
 * copy it into the tones they add. Parsing errors are thrown without a position, and read_all adds
 * the source and line number.
 */
#include "tune.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "pitch.h"

namespace soundgen {
namespace {

// A comment starts at a '#' that begins a word, so sharps such as "F#5" stay notes.
std::vector<std::string> split_words(const std::string& line) {
  std::size_t end = 0;
  // The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can be.
  while (end < line.size() &&
         !(line[end] == '#' && (end == 0 || std::isspace(static_cast<unsigned char>(line[end - 1])))))
    ++end;
  std::istringstream words(line.substr(0, end));
  std::vector<std::string> out;
  for (std::string w; words >> w;) out.push_back(w);
  return out;
}

double to_number(const std::string& text) {
  double value = 0;
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole word must be consumed, so "8x" is an error and not 8.
  if (err != std::errc() || end != text.data() + text.size()) throw std::invalid_argument("not a number: " + text);
  return value;
}

// Expands "[ ... ]*N" groups (nesting allowed) into a flat list of note words.
std::vector<std::string> expand_groups(const std::vector<std::string>& words, std::size_t& i, bool nested) {
  std::vector<std::string> out;
  while (i < words.size()) {
    const std::string& w = words[i++];
    if (w == "[") {
      std::vector<std::string> body = expand_groups(words, i, true);
      // The nested call has just stepped past the closing word, so it sits at i - 1.
      const std::string& close = words[i - 1];
      // "]*4" gives 4 and a bare "]" gives 1. A fraction is cut off, so "]*2.5" plays twice and
      // "]*0.5" becomes 0 and is refused.
      const int times = close.size() > 2 ? static_cast<int>(to_number(close.substr(2))) : 1;
      if (times < 1) throw std::invalid_argument("bad repeat: " + close);
      for (int t = 0; t < times; ++t) out.insert(out.end(), body.begin(), body.end());
    } else if (w.starts_with("]")) {
      if (!nested || (w != "]" && !w.starts_with("]*"))) throw std::invalid_argument("unexpected " + w);
      return out;
    } else {
      out.push_back(w);
    }
  }
  if (nested) throw std::invalid_argument("group not closed");
  return out;
}

class Reader {
 public:
  explicit Reader(bool banks) : banks_(banks) {}

  void line(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    // Must run before number() or any w[k], which index the words unchecked; the extra 1 is the
    // key itself.
    auto want = [&](std::size_t n) {
      if (w.size() != n + 1) throw std::invalid_argument(key + " takes " + std::to_string(n) + " value(s)");
    };
    auto number = [&](std::size_t k, double lo, double hi) {
      const double v = to_number(w[k]);
      // Written as a negated "in range" so that NaN, which fails every comparison, is refused too.
      if (!(v >= lo && v <= hi)) throw std::invalid_argument(key + " out of range: " + w[k]);
      return v;
    };
    if (key == "tempo") {
      want(1);
      // Seconds per quarter note: tempo 150 gives 0.4.
      beat_s_ = 60.0 / number(1, 20, 600);
    } else if (key == "duty") {
      want(1);
      voice_.duty = number(1, 0.02, 0.5);
    } else if (key == "gate") {
      want(1);
      voice_.gate = number(1, 0.1, 1);
    } else if (key == "attack") {
      want(1);
      voice_.attack_ms = number(1, 0.5, 500);
    } else if (key == "release") {
      want(1);
      voice_.release_ms = number(1, 0.5, 1000);
    } else if (key == "decay") {
      want(2);
      voice_.decay_ms = number(1, 0, 10000);
      voice_.sustain = number(2, 0, 1);
    } else if (key == "vibrato") {
      want(2);
      voice_.vibrato_hz = number(1, 0, 60);
      voice_.vibrato_cents = number(2, 0, 1200);
    } else if (key == "noise") {
      want(2);
      voice_.noise = number(1, 0, 4);
      voice_.noise_hz = number(2, 50, 10000);
    } else if (key == "peak") {
      want(1);
      peak_dbfs_ = number(1, -40, -0.1);
    } else if (key == "play" && !banks_) {
      // Starts after the key. Only this line's words are expanded, so a group must close on the
      // line that opens it.
      std::size_t i = 1;
      for (const std::string& note : expand_groups(w, i, false)) play(note);
    } else if (key == "length" && banks_) {
      want(1);
      // Converted to seconds here, so a later tempo line does not change it.
      bank_note_s_ = duration(w[1]);
    } else if (key == "bank" && banks_) {
      want(4);
      if (bank_note_s_ <= 0) throw std::invalid_argument("bank before length");
      for (std::size_t k = 1; k <= 4; ++k) {
        const double hz = note_frequency(w[k]);
        notes_.push_back(Tune{{Tone{0, bank_note_s_, hz, hz, voice_}}, bank_note_s_, peak_dbfs_});
      }
    } else {
      throw std::invalid_argument("unknown line: " + key);
    }
  }

  // The peak is the last one set and holds for the whole tune, while each bank note keeps the peak
  // in force at its own line.
  Tune tune() const { return Tune{tones_, now_s_, peak_dbfs_}; }
  const std::vector<Tune>& notes() const { return notes_; }

 private:
  // "8" an eighth, "4." a dotted quarter, "90ms" an absolute length.
  double duration(const std::string& text) const {
    if (text.ends_with("ms")) return to_number(text.substr(0, text.size() - 2)) / 1000.0;
    const bool dotted = text.ends_with(".");
    const double division = to_number(dotted ? text.substr(0, text.size() - 1) : text);
    if (division <= 0) throw std::invalid_argument("bad length: " + text);
    // A beat is a quarter, so a whole note is four: at 0.4 s a beat, "8" lasts 0.2 s and "4."
    // lasts 0.6 s.
    return beat_s_ * 4.0 / division * (dotted ? 1.5 : 1.0);
  }

  void play(const std::string& note) {
    const auto colon = note.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("note without length: " + note);
    const std::string pitch = note.substr(0, colon);
    const double slot = duration(note.substr(colon + 1));
    if (slot <= 0) throw std::invalid_argument("empty note: " + note);
    if (pitch != "r") {
      const auto tilde = pitch.find('~');
      // Without a tilde, find gives npos and substr takes the whole pitch.
      const double from = note_frequency(pitch.substr(0, tilde));
      const double to = tilde == std::string::npos ? from : note_frequency(pitch.substr(tilde + 1));
      tones_.push_back(Tone{now_s_, slot, from, to, voice_});
    }
    // Rests advance the time too, so a trailing rest still counts in the tune's length.
    now_s_ += slot;
  }

  bool banks_;
  Voice voice_;
  double beat_s_ = 0.5;
  double peak_dbfs_ = -3;
  double now_s_ = 0;
  double bank_note_s_ = 0;
  std::vector<Tone> tones_;
  std::vector<Tune> notes_;
};

Reader read_all(std::istream& in, const std::string& source, bool banks) {
  Reader reader(banks);
  int number = 0;
  for (std::string text; std::getline(in, text);) {
    // Blank and comment lines count as well, which keeps reported numbers equal to those in the
    // file.
    ++number;
    const auto words = split_words(text);
    if (words.empty()) continue;
    try {
      reader.line(words);
    } catch (const std::exception& e) {
      throw std::runtime_error(source + ":" + std::to_string(number) + ": " + e.what());
    }
  }
  return reader;
}

}  // namespace

Tune read_tune(std::istream& in, const std::string& source) {
  Tune tune = read_all(in, source, false).tune();
  // A tune of rests alone has no tones and ends here.
  if (tune.tones.empty()) throw std::runtime_error(source + ": no notes");
  return tune;
}

std::vector<Tune> read_banks(std::istream& in, const std::string& source) {
  // Plain auto copies the list; a reference would dangle once the temporary Reader is gone.
  auto notes = read_all(in, source, true).notes();
  if (notes.empty()) throw std::runtime_error(source + ": no banks");
  return notes;
}

}  // namespace soundgen
