#pragma once
// A mark sent through the X server back to the program's own connection. The
// server sends its events in order, so once a mark is back every event the
// server had sent before it took the request has been handled: the press of an
// auto-repeat, which the server makes together with its release, is handled
// before a mark asked for after that release comes back.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

namespace zampo {

class X11EventMarker : public QAbstractNativeEventFilter {
 public:
  // Nothing when the windows are not on an X server. back runs once for each
  // mark sent, in order.
  static std::unique_ptr<X11EventMarker> create(std::function<void()> back);
  ~X11EventMarker() override;
  X11EventMarker(const X11EventMarker&) = delete;
  X11EventMarker& operator=(const X11EventMarker&) = delete;

  void send();

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  X11EventMarker(void* connection, std::uint32_t window, std::function<void()> back);

  void* connection_;      // Qt's xcb_connection_t
  std::uint32_t window_;  // an unmapped window of the program's own, where the marks go
  std::function<void()> back_;
  QObject context_;  // the marks' answers, queued behind the key events handled with them
};

}  // namespace zampo
