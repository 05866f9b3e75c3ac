#pragma once
// The author box.

#include <QWidget>

namespace zampo {

class AboutForm : public QWidget {
  Q_OBJECT

 public:
  AboutForm();
};

}  // namespace zampo
