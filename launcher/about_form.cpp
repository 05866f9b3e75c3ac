/*
 * A parentless, fixed-size dialog window that sets only its title.
 */
#include "launcher/about_form.h"

namespace zampo {

AboutForm::AboutForm() : QWidget(nullptr, Qt::Dialog) {
  setWindowTitle("About the author...");
  setFixedSize(275, 224);
}

}  // namespace zampo
