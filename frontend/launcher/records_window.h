#pragma once
// The Records list: the games kept in the records folder, newest first, each
// by its variant, score, date, length and ending, with what can be done with
// one: watch it (a replay in a program of its own, so that the game in the
// device window goes on untouched), verify it (the text of --verify), and
// open the folder with the desktop's program for folders.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace zampo {

struct RecordsActions {
  std::function<void(const QString& file)> watch;
  // What --verify prints of the file.
  std::function<QString(const QString& file)> verify;
  std::function<void(QWidget* owner, const QString& title, const QString& text)> show_text;
  std::function<void(const QString& folder)> open_folder;
};

// One line of the list.
struct RecordRow {
  QString file;
  QString variant, score, date, length, ending;
};
// The folder's records as the list shows them, newest first; a file that is
// no record is listed with what is wrong with it.
std::vector<RecordRow> record_rows(const std::filesystem::path& folder);

class RecordsWindow : public QWidget {
  Q_OBJECT

 public:
  RecordsWindow(std::filesystem::path folder, RecordsActions actions, QWidget* parent = nullptr);

  // Reads the folder again and shows the window in front.
  void bring_up();
  void refresh();
  // The file of the row chosen; empty when none is.
  QString chosen() const;

  QTableWidget* Tb_Records = nullptr;
  QPushButton* Puls_Watch = nullptr;
  QPushButton* Puls_Verify = nullptr;
  QPushButton* Puls_Folder = nullptr;
  QPushButton* Puls_Close = nullptr;

 private:
  void watch();
  void verify();

  std::filesystem::path folder_;
  RecordsActions actions_;
  std::vector<RecordRow> rows_;
};

}  // namespace zampo
