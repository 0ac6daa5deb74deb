/*
 * Builds a fixed-size about dialog: a 48-pixel program icon beside a rich-text label, above a
 * single OK button that accepts the dialog.
 */
#include "ui/TAbout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/AppContext.h"
#include "ui/ProgramIcons.h"

TAbout::TAbout(AppContext&, QWidget* parent) : QDialog(parent) {
  setObjectName("TAbout");
  setWindowTitle("O aplikaci");
  // Removes the title-bar help button; the dialog offers no context help.
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon(ProgramIconKind::Program).pixmap(48, 48));
  auto* text = new QLabel(
      "<b>Finwold's Tarnwick95</b><br>verze 4.23<br><br>"
      "Péče o disky: volné místo, kontrola, defragmentace,<br>"
      "hlídání systému (RodozaRevuzov) a čištění disků (ZodeRarodev).",
      this);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(text, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // The dialog takes the size its contents ask for, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
