/*
 * Builds the mask prompt and reports whether its last showing ended with OK. OK sets accepted_ and
 * hides the dialog; "Storno" and reject() clear it and hide. Each showing resets accepted_ and the
 * check box but keeps the edit's text, selecting it all so typing replaces it, and centres the
 * dialog on the primary screen.
 */
#include "ui/TExtension.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

TExtension::TExtension(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("TExtension");
  setWindowTitle(QStringLiteral("Zadání přípony"));
  setModal(true);

  Label1 = new QLabel(QStringLiteral("Zadejte masku souborů:"), this);
  Edit1 = new QLineEdit(QStringLiteral("*.*"), this);
  Label1->setBuddy(Edit1);
  CheckBox1 = new QCheckBox(QStringLiteral("Vyloučit tuto masku"), this);
  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("Storno"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addWidget(CheckBox1);
  layout->addLayout(buttons);
  // Sized here so the dialog has a size before it is first shown; showEvent sizes it again for the
  // font it has then.
  fitToTexts();

  connect(BitBtn1, &QPushButton::clicked, this, &TExtension::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TExtension::BitBtn2Click);
}

std::string TExtension::mask() const { return Edit1->text().toStdString(); }
bool TExtension::exclude() const { return CheckBox1->isChecked(); }

void TExtension::BitBtn1Click() {
  accepted_ = true;
  hide();
}

void TExtension::BitBtn2Click() {
  accepted_ = false;
  hide();
}

// Esc and the close box count as "Storno".
void TExtension::reject() { BitBtn2Click(); }

// 260 pixels wide as made, wider where the font needs it.
void TExtension::fitToTexts() {
  // The height is fixed to the size hint, so the dialog cannot be resized; a minimum hint of 300
  // pixels gives 300 wide, one of 200 keeps 260.
  setFixedSize(std::max(260, minimumSizeHint().width()), sizeHint().height());
}

void TExtension::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  fitToTexts();
  // A showing counts as declined until OK is clicked.
  accepted_ = false;
  CheckBox1->setChecked(false);
  Edit1->setFocus();
  Edit1->selectAll();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}
