#include "ui/TListofFiles.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include "ui/ClientPlacement.h"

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

  setMinimumSize(200, 150);
  resize(420, 300);
}

void TListofFiles::setFiles(const std::vector<std::string>& paths) {
  ListBox1->clear();
  for (const auto& path : paths) ListBox1->addItem(QString::fromStdString(path));
}

void TListofFiles::BitBtn1Click() { hide(); }

// The list fills the window; the OK button sits centred below it.
void TListofFiles::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = width();
  const int h = height();
  ListBox1->resize(w - 23, h - 90);
  BitBtn1->move((w - BitBtn1->width()) / 2, h - 57);
}

void TListofFiles::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(this);
}
