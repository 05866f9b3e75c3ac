// The program's sound library loads SDL only when it is first started, and
// without its module behaves as a library that never opened.
#include "deferred_sound_library.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace zampo;

namespace {

// Checks when the sound module is loaded, what a muted library sends to the output and how calls
// fail without the module. Each case makes its own library, but the SDL environment variables
// belong to the whole process and have to be set before Init opens the audio. With RTLD_NOLOAD the
// probe here finds a library already in the process without loading it; a handle it gets counts as
// a reference, so it is closed again.
bool sdl_mixer_loaded() {
  void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

}  // namespace

class DeferredSoundLibraryTest : public QObject {
  Q_OBJECT

 private slots:
  void sdlIsLoadedByTheFirstInitAndThenPlays() {
    qputenv("SDL_AUDIODRIVER", "dummy");
    DeferredSoundLibrary library(ZAMPO_SOUND_MODULE);
    library.SetOutput(1);
    QVERIFY(!sdl_mixer_loaded());
    // Before Init a load fails with handle 0 and must not pull SDL in either.
    QCOMPARE(library.SampleLoad(0, ZAMPO_RUN_DIR "/SOUND/Chance.wav", 0, 0, 0), SampleHandle(0));
    QVERIFY(!sdl_mixer_loaded());
    QVERIFY(library.Init(22050, 64, 0));
    QVERIFY(sdl_mixer_loaded());
    const SampleHandle chance = library.SampleLoad(0, ZAMPO_RUN_DIR "/SOUND/Chance.wav", 0, 0, 0);
    QVERIFY(chance != 0);
    QVERIFY(library.PlaySound(-1, chance) >= 0);
    QVERIFY(library.StopSound(-1));
    library.SampleFree(chance);
    library.Close();
  }

  // Muted before the module is loaded and while a sample plays: what reaches
  // the output is silence until the mute is lifted.
  void aMutedLibraryPlaysSilence() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("out.raw");
    // The disk driver writes the samples it would play to a file, which can be read back
    // afterwards.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", out.toLocal8Bit());
    DeferredSoundLibrary library(ZAMPO_SOUND_MODULE);
    library.SetOutput(1);
    library.set_muted(true);
    QVERIFY(library.Init(22050, 64, 0));
    const SampleHandle chance = library.SampleLoad(0, ZAMPO_RUN_DIR "/SOUND/Chance.wav", 0, 0, 0);
    QVERIFY(chance != 0);
    QVERIFY(library.PlaySound(-1, chance) >= 0);
    QTest::qWait(300);
    // Taken before the mute is lifted, so all the bytes up to this size were written while muted.
    const qint64 muted_bytes = QFileInfo(out).size();
    library.set_muted(false);
    QVERIFY(library.PlaySound(-1, chance) >= 0);
    QTest::qWait(300);
    library.StopSound(-1);
    library.SampleFree(chance);
    library.Close();
    qunsetenv("SDL_DISKAUDIOFILE");
    qputenv("SDL_AUDIODRIVER", "dummy");

    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // An empty part would count as silent, so both parts must hold a fair amount of output first.
    QVERIFY2(muted_bytes > 4096 && bytes.size() > muted_bytes + 4096, qPrintable(QString::number(bytes.size())));
    const auto silent = [](const QByteArray& part) { return part.count('\0') == part.size(); };
    QVERIFY(silent(bytes.left(muted_bytes)));
    QVERIFY(!silent(bytes.mid(muted_bytes)));
  }

  void withoutItsModuleItNeverOpens() {
    DeferredSoundLibrary library(ZAMPO_RUN_DIR "/no-such-module.so");
    library.SetOutput(1);
    QVERIFY(!library.Init(22050, 64, 0));
    QVERIFY(!library.loaded());
    QCOMPARE(library.SampleLoad(0, ZAMPO_RUN_DIR "/SOUND/Chance.wav", 0, 0, 0), SampleHandle(0));
    // The handle is not 0, so the refusal does not hang on an empty handle.
    QCOMPARE(library.PlaySound(-1, 1), -1);
    QVERIFY(!library.StopSound(-1));
    library.Close();
  }
};

QTEST_GUILESS_MAIN(DeferredSoundLibraryTest)
#include "deferred_sound_library_test.moc"
