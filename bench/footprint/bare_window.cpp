// The yardstick for the simulator's footprint: a bare Qt Widgets program that
// shows one window of the launcher's size at the centre of the screen and
// paints it white.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  BareWindow window;
  window.setFixedSize(269, 369);
  window.move(window.screen()->geometry().center() - window.rect().center());
  window.show();
  return app.exec();
}
