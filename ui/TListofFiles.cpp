/*
 * Shows the paths a delete or move run could not handle. setFiles fills the list afresh, joining
 * each path with its reason when one is given; the OK button only hides the window. The layout is
 * done by hand: resizeEvent places the label, list and button from the window size, growing them
 * where the font needs more room, and each showing centres the window on the primary screen.
 */
#include "ui/TListofFiles.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

TListofFiles::TListofFiles(QWidget* parent) : QDialog(parent) {
  setObjectName("TListofFiles");
  setWindowTitle(QStringLiteral("Seznam souborů"));
  setSizeGripEnabled(true);

  Label1 = new QLabel(QStringLiteral("Tyto soubory nešly smazat:"), this);
  Label1->setGeometry(8, 8, 300, 16);
  ListBox1 = new QListWidget(this);
  ListBox1->move(8, 28);
  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->resize(75, 25);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &TListofFiles::BitBtn1Click);

  // At 150 pixels high the list still gets 150 − 90 = 60 pixels at the made sizes.
  setMinimumSize(200, 150);
  resize(420, 300);
}

void TListofFiles::setFiles(const std::vector<std::string>& paths,
                            const std::vector<std::string>& reasons) {
  ListBox1->clear();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string line = paths[i];
    // Reasons pair with paths by index; with three paths and one reason only the first line gets "
    // – reason", and an empty reason leaves the bare path.
    if (i < reasons.size() && !reasons[i].empty()) line += " – " + reasons[i];
    ListBox1->addItem(QString::fromStdString(line));
  }
}

void TListofFiles::BitBtn1Click() { hide(); }

// The list fills the window; the OK button sits centred below it. The label and the button
// are as large as made, larger where the font needs it.
void TListofFiles::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = width();
  const int h = height();
  const QSize label = QSize(300, 16).expandedTo(Label1->sizeHint());
  Label1->resize(label);
  const QSize button = QSize(75, 25).expandedTo(BitBtn1->sizeHint());
  BitBtn1->resize(button);
  const int listTop = 12 + label.height();
  // At the made sizes (label 16, button 25) listTop is 28; in a 420×300 window the list is 397×210
  // from (8, 28) and the button sits at (172, 243), five pixels below the list.
  ListBox1->setGeometry(8, listTop, w - 23, h - 90 - (listTop - 28) - (button.height() - 25));
  BitBtn1->move((w - button.width()) / 2, h - 32 - button.height());
}

void TListofFiles::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}
