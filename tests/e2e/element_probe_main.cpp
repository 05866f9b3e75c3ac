// Says which elements of the game window show in a screenshot, or on the X
// screen itself.
//
//   element_probe [--any] <screenshot.png> <pictures folder> <window x> <window y> <query>...
//   element_probe --serve <pictures folder>
//
// A query is an element name ("Im_Zampo3down"), an element with the picture
// it should show ("Im_NumPos4=Im_Num7") or either one after "!" when it should
// be hidden. Prints one line per query: name, shown or hidden, matching and
// telling pixels, stray pixels. Exits 0 when every query holds (with --any:
// when one of them does), 1 when not, 2 on a usage error.
//
// With --serve it reads the X screen: it takes one request a line on its
// standard input, fields separated by tabs,
//
//   <seconds> <screenshot.png or -> <window x> <window y> [--any] [--ready] <query>...
//
// grabs the game window's area every few milliseconds until one grab
// satisfies the queries or the seconds have passed (0: a single grab), and
// answers with the query lines of the grab that decided and "end 0" (held),
// "end 1" (did not) or "end 2" (a bad request); that grab is saved as the
// screenshot unless it is "-". With --ready it first answers "ready" once the
// first grab is read, so that the caller can send a key only when the watch is
// sure to see its effect. A picture that shows for a tenth of a second is
// seen, which a loop of screenshot programs cannot promise on a busy machine,
// and a caller reads the screen many times without starting a program for each.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "element_probe.h"
#include "pictures.h"

using namespace zampo;

namespace {

constexpr int kGrabPauseMs = 4;

struct Query {
  QString name;
  ProbeQuery query;
};

// One reading: where the window is, what to ask and how to judge the answers.
struct Request {
  double seconds = 0;
  QString screenshot;  // empty: not saved
  QPoint window;
  bool any = false;    // one query holding is enough
  bool ready = false;  // say "ready" after the first grab
  std::vector<Query> queries;
};

// Reads the options, the window's position and the queries from words; false
// after a message on a mistake.
bool parse_request(const QStringList& words, qsizetype first, Request& request) {
  qsizetype i = first;
  for (; i < words.size() && words[i].startsWith("--"); ++i) {
    if (words[i] == "--any") {
      request.any = true;
    } else if (words[i] == "--ready") {
      request.ready = true;
    } else {
      std::fprintf(stderr, "unknown option %s\n", qPrintable(words[i]));
      return false;
    }
  }
  for (; i < words.size(); ++i) {
    const auto query = parse_probe_query(words[i]);
    if (!query) {
      std::fprintf(stderr, "no element picture to compare for %s\n", qPrintable(words[i]));
      return false;
    }
    request.queries.push_back({words[i].startsWith('!') ? words[i].mid(1) : words[i], *query});
  }
  return !request.queries.empty();
}

// True when the queries hold in the screen; prints one line per query when asked.
bool queries_hold(const ElementProbe& probe, const QImage& screen, QPoint window, const Request& request, bool print) {
  std::size_t holding = 0;
  for (const Query& q : request.queries) {
    const ProbeResult r = probe.probe(screen, window, q.query);
    holding += r.shown == q.query.expect_shown;
    if (print)
      std::printf("%s %s %d/%d %d\n", qPrintable(q.name), r.shown ? "shown" : "hidden", r.matching, r.telling, r.stray);
  }
  return request.any ? holding > 0 : holding == request.queries.size();
}

// Grabs the game window's area until the queries hold or time is up; the
// grab that decided is saved and reported. Returns the exit code.
int watch(const ElementProbe& probe, const Request& request) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const Rect base = rect_of(Im_Base);
  const QRect area =
      QRect(request.window, QSize(base.width, base.height)).intersected(QRect(QPoint(0, 0), screen->size()));
  if (area.isEmpty()) {
    std::fprintf(stderr, "the window at %d,%d is off the screen\n", request.window.x(), request.window.y());
    return 2;
  }
  const QPoint window = request.window - area.topLeft();
  QElapsedTimer clock;
  clock.start();
  const auto limit = static_cast<qint64>(request.seconds * 1000);
  QImage grab;
  bool hold = false;
  for (bool first = true;; first = false) {
    grab = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    hold = queries_hold(probe, grab, window, request, false);
    if (first && request.ready) {
      std::printf("ready\n");
      std::fflush(stdout);
    }
    if (hold || clock.elapsed() >= limit) break;
    QThread::msleep(kGrabPauseMs);
  }
  if (!request.screenshot.isEmpty()) {
    // Saved as a screenshot of the whole screen, the grab where it was taken,
    // so that it reads like any other screenshot.
    QImage whole(screen->size(), QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter(&whole).drawImage(area.topLeft(), grab);
    whole.save(request.screenshot);
  }
  queries_hold(probe, grab, window, request, true);
  return hold ? 0 : 1;
}

// Answers the requests on the standard input until it ends.
int serve(const ElementProbe& probe) {
  // The X screen, whatever platform the environment names for the tests' other programs.
  char name[] = "element_probe", platform_option[] = "-platform", platform[] = "xcb";
  std::vector<char*> qt_argv{name, platform_option, platform, nullptr};
  int qt_argc = 3;
  QGuiApplication app(qt_argc, qt_argv.data());
  std::string line;
  while (std::getline(std::cin, line)) {
    const QStringList fields = QString::fromStdString(line).split('\t', Qt::SkipEmptyParts);
    Request request;
    int code = 2;
    if (fields.size() >= 5 && parse_request(fields, 4, request)) {
      request.seconds = fields[0].toDouble();
      if (fields[1] != "-") request.screenshot = fields[1];
      request.window = QPoint(fields[2].toInt(), fields[3].toInt());
      code = watch(probe, request);
    } else {
      std::fprintf(stderr, "bad request: %s\n", line.c_str());
    }
    std::printf("end %d\n", code);
    std::fflush(stdout);
  }
  return 0;
}

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--any] <screenshot.png> <pictures folder> <x> <y> <query>...\n"
               "       %s --serve <pictures folder>\n",
               program, program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList words;
  for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  const bool serving = argc == 3 && words[0] == "--serve";
  const bool any = !words.isEmpty() && words[0] == "--any";
  const qsizetype first = any ? 1 : 0;
  if (!serving && words.size() - first < 5) return usage(argv[0]);
  try {
    const ElementProbe probe = ElementProbe::load(serving ? words[1] : words[first + 1]);
    if (serving) return serve(probe);
    const QImage screen(words[first]);
    if (screen.isNull()) {
      std::fprintf(stderr, "cannot read %s\n", argv[first + 1]);
      return 2;
    }
    Request request;
    request.window = QPoint(words[first + 2].toInt(), words[first + 3].toInt());
    if (!parse_request(words, first + 4, request)) return usage(argv[0]);
    request.any = any;
    return queries_hold(probe, screen, request.window, request, true) ? 0 : 1;
  } catch (const PictureError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
