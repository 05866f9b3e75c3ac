// The game-controller source comes from its module: SDL is not loaded before
// the module is, a loaded source sees a pad plugged in and out, and without
// the module there is no source.
#include "pad_module.h"

#include <dlfcn.h>

#include <QtTest>

#include "virtual_pad.h"

using namespace zampo;

namespace {

constexpr const char* kSdl = "libSDL2-2.0.so.0";

bool sdl_loaded() {
  void* handle = dlopen(kSdl, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// One of SDL's functions, from the copy the module brought in.
template <typename F>
F* sdl_function(const char* name) {
  void* handle = dlopen(kSdl, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return nullptr;
  auto* f = reinterpret_cast<F*>(dlsym(handle, name));
  dlclose(handle);
  return f;
}

// Polls until an event of that kind arrives, for up to two seconds.
bool poll_for(PadEventSource& source, PadEvent::Kind kind) {
  for (int i = 0; i < 200; ++i) {
    for (const auto& e : source.poll())
      if (e.kind == kind) return true;
    QTest::qWait(10);
  }
  return false;
}

}  // namespace

class PadModuleTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutItsModuleThereIsNoSource() {
    QVERIFY(!load_pad_source(ZAMPO_RUN_DIR "/no-such-module.so"));
    QVERIFY(!sdl_loaded());
  }

  void sdlIsLoadedWithTheModuleAndItsSourceSeesAPad() {
    QVERIFY(!sdl_loaded());
    const auto source = load_pad_source(ZAMPO_PAD_MODULE);
    QVERIFY(source);
    QVERIFY(sdl_loaded());
    QCOMPARE(source->attached(), 0);

    const auto attach = sdl_function<int(const SDL_VirtualJoystickDesc*)>("SDL_JoystickAttachVirtualEx");
    const auto detach = sdl_function<int(int)>("SDL_JoystickDetachVirtual");
    QVERIFY(attach && detach);
    const SDL_VirtualJoystickDesc desc = virtual_pad_desc();
    const int index = attach(&desc);
    QVERIFY(index >= 0);
    QVERIFY(poll_for(*source, PadEvent::Kind::Added));
    QCOMPARE(source->attached(), 1);
    QCOMPARE(detach(index), 0);
    QVERIFY(poll_for(*source, PadEvent::Kind::Removed));
    QCOMPARE(source->attached(), 0);
  }
};

QTEST_GUILESS_MAIN(PadModuleTest)
#include "pad_module_test.moc"
