// Says which elements of the game window show in a screenshot.
//
//   element_probe <screenshot.png> <pictures folder> <window x> <window y> <query>...
//
// A query is an element name ("Im_Zampo3down"), an element with the picture
// it should show ("Im_NumPos4=Im_Num7") or either one after "!" when it should
// be hidden. Prints one line per query: name, shown or hidden, matching and
// telling pixels, stray pixels. Exits 0 when every query holds, 1 when one does not, 2 on a
// usage error.
#include <QImage>
#include <cstdio>

#include "element_probe.h"
#include "pictures.h"

using namespace zampo;

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s <screenshot.png> <pictures folder> <x> <y> <query>...\n", argv[0]);
    return 2;
  }
  const QImage screen(QString::fromLocal8Bit(argv[1]));
  if (screen.isNull()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  try {
    const ElementProbe probe = ElementProbe::load(QString::fromLocal8Bit(argv[2]));
    const QPoint window(std::atoi(argv[3]), std::atoi(argv[4]));
    bool all_hold = true;
    for (int i = 5; i < argc; ++i) {
      const auto query = parse_probe_query(QString::fromLocal8Bit(argv[i]));
      if (!query) {
        std::fprintf(stderr, "no element picture to compare for %s\n", argv[i]);
        return 2;
      }
      const ProbeResult r = probe.probe(screen, window, *query);
      all_hold = all_hold && r.shown == query->expect_shown;
      const char* name = argv[i] + (argv[i][0] == '!' ? 1 : 0);
      std::printf("%s %s %d/%d %d\n", name, r.shown ? "shown" : "hidden", r.matching, r.telling, r.stray);
    }
    return all_hold ? 0 : 1;
  } catch (const PictureError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
