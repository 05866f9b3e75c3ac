/*
 * Gives the recorder its clock, start time, version and callbacks, and saves each finished record
 * to the folder. Both a failed save and a failure the recorder reports end in failed(), which
 * speaks once. The callbacks and the queued saves hold this object's address, so it must outlive
 * them.
 */
#include "record_keeping.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "product/product.h"
#include "record_files.h"

namespace zampo {

replay::RecorderHooks RecordKeeping::hooks() {
  return {[] {
            return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::steady_clock::now().time_since_epoch())
                                                  .count());
          },
          [] { return QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString(); }, kProgramVersion,
          [this](replay::Record&& record) {
            // Decided when the record arrives: one queued before closing() still waits for the
            // event loop.
            if (closing_) return keep(record);
            QTimer::singleShot(0, QCoreApplication::instance(), [this, record = std::move(record)] { keep(record); });
          },
          [this](const std::string& why) { failed(why); }};
}

// Nothing derived from std::exception leaves here, since the caller may be the event loop.
void RecordKeeping::keep(const replay::Record& record) {
  try {
    save_record(folder_, record);
  } catch (const std::exception& e) {
    failed(e.what());
  }
}

void RecordKeeping::failed(const std::string& why) {
  if (std::exchange(reported_, true)) return;
  const std::string line = "The game's record was not kept: " + why + " (later failures are not reported)";
  if (report) {
    report(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace zampo
