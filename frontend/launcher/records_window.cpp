/*
 * Lists the record files of one folder in a table and lets the user watch or verify the selected
 * one. record_rows reads a summary of each file into rows_, refresh copies rows_ into the table,
 * and chosen goes from the selected table row back to the file path. The work itself is left to
 * the callbacks in actions_.
 */
#include "launcher/records_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "product/product.h"
#include "record_files.h"
#include "replay/summary_texts.h"

namespace zampo {

namespace {

QString length_text(std::uint64_t ms) { return QString::fromStdString(replay::moment_text(ms)); }

}  // namespace

std::vector<RecordRow> record_rows(const std::filesystem::path& folder) {
  std::vector<RecordRow> rows;
  for (const std::filesystem::path& file : record_files_in(folder)) {
    RecordRow row;
    row.file = QString::fromStdString(file.string());
    // The path is stored before the try, so a file that fails to read still gets a row and can be
    // chosen for Verify. The catch resets all the other fields, as some may have been filled
    // before the exception.
    try {
      const replay::Record r = read_record_summary(file);
      row.variant = QString(QChar(r.variant));
      row.score = QString::number(r.score);
      // "2026-12-16T13:03:13.123" to the second, as a date and a time.
      row.date = QString::fromStdString(r.started.substr(0, 19)).replace('T', ' ');
      row.length = length_text(r.duration_ms);
      row.ending = QString(replay::ending_text(r.ending));
    } catch (const std::exception&) {
      // Verify says what is wrong, with the line; the list only that it is not a record it reads.
      row.variant = row.score = row.date = row.length = "-";
      row.ending = "unreadable";
    }
    rows.push_back(row);
  }
  return rows;
}

RecordsWindow::RecordsWindow(std::filesystem::path folder, RecordsActions actions, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)), actions_(std::move(actions)) {
  setWindowTitle(QString("Records - %1").arg(kApplicationTitle));
  Tb_Records = new QTableWidget(0, 5, this);
  Tb_Records->setHorizontalHeaderLabels({"Variant", "Score", "Date", "Length", "Ending"});
  Tb_Records->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tb_Records->setSelectionMode(QAbstractItemView::SingleSelection);
  Tb_Records->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tb_Records->verticalHeader()->hide();
  Tb_Records->horizontalHeader()->setStretchLastSection(true);
  Puls_Watch = new QPushButton("&Watch", this);
  Puls_Verify = new QPushButton("&Verify", this);
  Puls_Folder = new QPushButton("Open &folder", this);
  Puls_Close = new QPushButton("Close", this);
  auto* folder_label = new QLabel(QString::fromStdString(folder_.string()), this);
  folder_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Puls_Watch, Puls_Verify, Puls_Folder}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(Puls_Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(folder_label);
  layout->addWidget(Tb_Records);
  layout->addLayout(buttons);
  resize(560, 360);
  connect(Puls_Watch, &QPushButton::clicked, this, &RecordsWindow::watch);
  connect(Puls_Verify, &QPushButton::clicked, this, &RecordsWindow::verify);
  // watch() takes its file from the selection, so the clicked row is selected first.
  connect(Tb_Records, &QTableWidget::cellDoubleClicked, this, [this](int row) {
    Tb_Records->selectRow(row);
    watch();
  });
  connect(Puls_Folder, &QPushButton::clicked, this,
          [this] { actions_.open_folder(QString::fromStdString(folder_.string())); });
  connect(Puls_Close, &QPushButton::clicked, this, &QWidget::close);
  connect(Tb_Records, &QTableWidget::itemSelectionChanged, this, [this] {
    Puls_Watch->setEnabled(!chosen().isEmpty());
    Puls_Verify->setEnabled(!chosen().isEmpty());
  });
  // Comes last because refresh uses the table and both buttons created above.
  refresh();
}

// Table row i must stay the record at rows_[i], because chosen() uses the row number as an index;
// sorting the table alone would break this. Each refresh selects the first row again.
void RecordsWindow::refresh() {
  rows_ = record_rows(folder_);
  Tb_Records->clearContents();
  Tb_Records->setRowCount(static_cast<int>(rows_.size()));
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const RecordRow& r = rows_[static_cast<std::size_t>(i)];
    int column = 0;
    // The order here must match the header labels set in the constructor.
    for (const QString& text : {r.variant, r.score, r.date, r.length, r.ending}) {
      auto* item = new QTableWidgetItem(text);
      item->setToolTip(r.file);
      Tb_Records->setItem(i, column++, item);
    }
  }
  Tb_Records->resizeColumnsToContents();
  if (!rows_.empty()) Tb_Records->selectRow(0);
  // Set directly as well, because an empty folder may cause no selection change, and new buttons
  // start enabled.
  Puls_Watch->setEnabled(!chosen().isEmpty());
  Puls_Verify->setEnabled(!chosen().isEmpty());
}

void RecordsWindow::bring_up() {
  refresh();
  show();
  raise();
  activateWindow();
}

// The path of the selected record, or an empty string when there is none. Selecting a row selects
// all its cells, so the first item gives the row. refresh replaces rows_ before it resizes the
// table, so the row is checked: with two records left, row 4 gives an empty string.
QString RecordsWindow::chosen() const {
  const QList<QTableWidgetItem*> items = Tb_Records->selectedItems();
  if (items.isEmpty()) return {};
  const int row = items.front()->row();
  return row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].file : QString();
}

void RecordsWindow::watch() {
  if (const QString file = chosen(); !file.isEmpty()) actions_.watch(file);
}

void RecordsWindow::verify() {
  const QString file = chosen();
  if (file.isEmpty()) return;
  actions_.show_text(this, QString("Verify %1").arg(QFileInfo(file).fileName()), actions_.verify(file));
}

}  // namespace zampo
