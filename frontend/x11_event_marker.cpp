#include "x11_event_marker.h"

#include <QCoreApplication>
#include <QGuiApplication>

// Last: xcb's names would clash with Qt's.
#include <xcb/xcb.h>

namespace zampo {

namespace {

xcb_connection_t* qt_connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

std::unique_ptr<X11EventMarker> X11EventMarker::create(std::function<void()> back) {
  xcb_connection_t* connection = qt_connection();
  if (!connection) return nullptr;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return nullptr;
  // An event sent with no event mask goes to the client that made the window:
  // this one, and no other.
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_flush(connection);
  return std::unique_ptr<X11EventMarker>(new X11EventMarker(connection, window, std::move(back)));
}

X11EventMarker::X11EventMarker(void* connection, std::uint32_t window, std::function<void()> back)
    : connection_(connection), window_(window), back_(std::move(back)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11EventMarker::~X11EventMarker() {
  if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  // Gone with the connection, when that has already been closed.
  if (qt_connection() != connection_) return;
  auto* connection = static_cast<xcb_connection_t*>(connection_);
  xcb_destroy_window(connection, window_);
  xcb_flush(connection);
}

void X11EventMarker::send() {
  auto* connection = static_cast<xcb_connection_t*>(connection_);
  xcb_client_message_event_t mark{};
  mark.response_type = XCB_CLIENT_MESSAGE;
  mark.format = 32;
  mark.window = window_;
  mark.type = XCB_ATOM_INTEGER;
  xcb_send_event(connection, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
  xcb_flush(connection);
}

bool X11EventMarker::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks an event sent by a client.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  if (reinterpret_cast<const xcb_client_message_event_t*>(event)->window != window_) return false;
  // Qt hands the key events of the events read together with this one to the
  // windows after this filter: the answer waits for them.
  QMetaObject::invokeMethod(
      &context_, [this] { back_(); }, Qt::QueuedConnection);
  return true;
}

}  // namespace zampo
