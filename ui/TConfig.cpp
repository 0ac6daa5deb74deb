#include "ui/TConfig.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "cleaner/ChooserStart.h"
#include "core/Help.h"
#include "ui/AppContext.h"
#include "ui/KeptChoosers.h"
#include "ui/MainWindowLink.h"
#include "ui/NumberEdit.h"

TConfig::TConfig(AppContext& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName("TConfig");
  setWindowTitle(QStringLiteral("Konfigurace"));
  setModal(true);

  PageControl1 = new QTabWidget(this);
  // All six tabs stay in sight: the dialog grows to their width rather than scroll them.
  PageControl1->setUsesScrollButtons(false);
  PageControl1->addTab(buildGeneralPage(), QStringLiteral("Obecné"));
  PageControl1->addTab(buildScanDefragPage(), QStringLiteral("Scan/Defrag"));
  PageControl1->addTab(buildDisplayPage(), QStringLiteral("Zobrazení"));
  PageControl1->addTab(buildDetailPage(), QStringLiteral("Detailní informace"));
  PageControl1->addTab(buildCleanerPage(), QStringLiteral("ZodeRarodev"));
  PageControl1->addTab(buildSafetyPage(), QStringLiteral("Bezpečnost"));
  buildButtons();

  // Each chooser opens in a folder that has just answered (ChooserStart.h).
  const auto start = [this] {
    return QString::fromStdString(cleaner::ChooserStart(app_.platform));
  };
  chooseProgram = [this, start](const QString& title) {
    return ChooseProgram(this, title, start());
  };
  chooseFolder = [this, start] {
    return ChooseFolder(this, QStringLiteral("Určete adresář pro přesun souborů..."), start());
  };
  chooseKeptFolder = [this, start] {
    return ChooseFolder(this, QStringLiteral("Chráněná složka"), start());
  };
  chooseKeptFile = [this, start] {
    return ChooseExistingFile(this, QStringLiteral("Chráněný soubor"), start());
  };

  loadControls();
  CheckBox16Click();
}

void TConfig::buildButtons() {
  HelpBtn = new QPushButton(QStringLiteral("&Nápověda"), this);
  HelpBtn->setAutoDefault(false);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Storno"), this);
  CancelBtn->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(HelpBtn);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Enter in a field (the number fields too) is not consumed there and reaches OK.
  connect(OKBtn, &QPushButton::clicked, this, &TConfig::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TConfig::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TConfig::HelpBtnClick);
}

// ---- Bindings ---------------------------------------------------------------------------

void TConfig::bindCheck(QCheckBox* box, std::function<bool&(AppContext&)> member) {
  connect(box, &QCheckBox::toggled, this, [this, member](bool on) { member(app_) = on; });
  loaders_.push_back([this, box, member] { box->setChecked(member(app_)); });
}

void TConfig::bindText(QLineEdit* edit, std::function<std::string&(AppContext&)> member) {
  connect(edit, &QLineEdit::textChanged, this,
          [this, member](const QString& text) { member(app_) = text.toStdString(); });
  loaders_.push_back([this, edit, member] {
    const QString text = QString::fromStdString(member(app_));
    if (edit->text() != text) edit->setText(text);
    edit->setCursorPosition(0);
  });
}

void TConfig::bindNumber(NumberEdit* edit, std::function<int&(AppContext&)> member) {
  // While the user types, the setting holds the typed number brought into the range; the
  // field itself shows the range only when it is left.
  connect(edit, &NumberEdit::valueChanged, this, [this, edit, member](int value) {
    member(app_) = std::clamp(value, edit->minimum(), edit->maximum());
  });
  loaders_.push_back([this, edit, member] {
    edit->setValue(member(app_));
    member(app_) = edit->value();
  });
}

QButtonGroup* TConfig::bindChoice(const std::vector<QRadioButton*>& buttons,
                                  const std::vector<int>& values,
                                  std::function<int(AppContext&)> get,
                                  std::function<void(AppContext&, int)> set) {
  auto* group = new QButtonGroup(this);
  for (std::size_t i = 0; i < buttons.size(); ++i) group->addButton(buttons[i], int(i));
  connect(group, &QButtonGroup::idToggled, this, [this, values, set](int id, bool on) {
    if (on) set(app_, values[id]);
  });
  loaders_.push_back([this, group, buttons, values, get] {
    const int value = get(app_);
    const auto found = std::find(values.begin(), values.end(), value);
    if (found != values.end()) {
      buttons[found - values.begin()]->setChecked(true);
      return;
    }
    // A stored value that no button stands for: no button is checked.
    group->setExclusive(false);
    for (QRadioButton* button : buttons) button->setChecked(false);
    group->setExclusive(true);
  });
  return group;
}

void TConfig::loadControls() {
  for (const auto& load : loaders_) load();
  CheckBox8Click();
}

// ---- Opening and closing ---------------------------------------------------------------

void TConfig::openOnPage(config::ConfigPage page, const QWidget* anchor) {
  PageControl1->setCurrentIndex(static_cast<int>(page));
  if (isVisible()) {
    // Already open (a tray entry can ask again): it comes to the front on that page.
    raise();
    activateWindow();
    return;
  }
  takeMainFont(false);
  adjustSize();
  if (anchor) {
    if (!windowHandle()) create();
    if (anchor->window()->windowHandle())
      windowHandle()->setTransientParent(anchor->window()->windowHandle());
    SetFormPosit(anchor, this);
  }
  exec();
}

void TConfig::showEvent(QShowEvent* event) {
  // A spontaneous show is the dialog coming back with the restored application.
  if (!event->spontaneous()) {
    if (MainWindowOf(app_)) {
      MainWindowOf(app_)->MakeVisibles();
      if (const int seconds = MainWindowOf(app_)->refreshIntervalSeconds(); seconds >= 0)
        SpinEdit1->setValue(seconds);
    }
    takeMainFont(true);
    networkAtShow_ = app_.settings.autoSelectNetwork;
  }
  QDialog::showEvent(event);
}

void TConfig::takeMainFont(bool withControls) {
  QFont font(QString::fromStdString(app_.settings.usingFont));
  if (app_.settings.usingFontSize > 0) font.setPointSize(app_.settings.usingFontSize);
  setFont(font);
  if (!withControls) return;
  // A font that is not installed is shown as the desktop's own font, which OK then stores.
  const QString family = QString::fromStdString(app_.settings.usingFont);
  int listed = FontComboBox1->findText(family, Qt::MatchFixedString);
  if (listed < 0)
    listed = FontComboBox1->findText(QApplication::font().family(), Qt::MatchFixedString);
  if (listed >= 0) {
    FontComboBox1->setCurrentIndex(listed);
  } else {
    FontComboBox1->setCurrentFont(QApplication::font());
  }
  SpinEdit2->setValue(app_.settings.usingFontSize);
}

void TConfig::OKBtnClick() { accept(); }
void TConfig::CancelBtnClick() { reject(); }

void TConfig::accept() {
  SpinEdit1->clampToRange();
  SpinEdit2->clampToRange();
  SpinEdit3->clampToRange();
  app_.settings.usingFontSize = SpinEdit2->value();
  app_.settings.usingFont = FontComboBox1->currentText().toStdString();
  if (MainWindowOf(app_)) {
    MainWindowOf(app_)->applyFont();
    MainWindowOf(app_)->WriteINIs();
  }
  QDialog::accept();
}

void TConfig::reject() {
  // "Storno", Esc and the close box: the stored values come back. The network preselection
  // is no key of the file, so it returns to what it was when the dialog opened.
  app_.settings.autoSelectNetwork = networkAtShow_;
  CheckBox17->setChecked(networkAtShow_);
  if (MainWindowOf(app_)) MainWindowOf(app_)->ReadINIs();
  takeMainFont(false);
  QDialog::reject();
}

void TConfig::done(int result) {
  QDialog::done(result);
  closeStep();
}

void TConfig::closeStep() {
  if (!MainWindowOf(app_)) return;
  MainWindowOf(app_)->ReadINIs();
  takeMainFont(false);
  MainWindowOf(app_)->MakeVisibles();
}

// ---- Help and browse buttons -----------------------------------------------------------

void TConfig::HelpBtnClick() {
  core::OpenHelp(app_.platform, "TConfig",
                 config::HelpTopic(config::PageAt(PageControl1->currentIndex())));
}

void TConfig::Button3Click() {
  const QString path =
      chooseProgram(QStringLiteral("Nalistování externího scanovacího programu..."));
  if (!path.isEmpty()) Edit1->setText(path);
}

void TConfig::Button4Click() {
  const QString path =
      chooseProgram(QStringLiteral("Nalistování externího defragmentovacího programu..."));
  if (!path.isEmpty()) Edit3->setText(path);
}

void TConfig::Button1Click() {
  const std::string folder =
      config::MoveDirFromChosenFolder(app_.platform.drives, chooseFolder().toStdString());
  if (!folder.empty()) Edit8->setText(QString::fromStdString(folder));
}

// ---- Immediate reactions ---------------------------------------------------------------

void TConfig::CheckBox8Click() {
  // Counting the selected drives makes the four kinds meaningless; their marks stay.
  const bool onlySelected = CheckBox8->isChecked();
  for (QCheckBox* kind : {CheckBox3, CheckBox4, CheckBox5, CheckBox6})
    kind->setEnabled(!onlySelected);
}

void TConfig::CheckBox16Click() {
  // Scalable fonts stand in for the TrueType fonts of the list.
  const QFont current = FontComboBox1->currentFont();
  FontComboBox1->setFontFilters(CheckBox16->isChecked() ? QFontComboBox::ScalableFonts
                                                        : QFontComboBox::AllFonts);
  FontComboBox1->setCurrentFont(current);
}

void TConfig::menuStyleChosen(int style) {
  if (MainWindowOf(app_)) MainWindowOf(app_)->setMenuStyle(style);
}
