/*
 * Edits the six file-mask groups and the directory-cleaning options directly in app.settings while
 * the dialog is shown. Each control writes into the settings as the user changes it. OK then saves
 * the file through the main window, and Storno reads the file back, which undoes every edit.
 * Showing the dialog disables the ZodeRarodev window through DiskCleanLink, refreshes the controls
 * and refits the size to the new captions; hiding enables that window again. Radio buttons are
 * numbered 1 to 6, one above their group's index in settings.cleanGroups.
 */
#include "ui/TCleanDefine.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "core/CleanGroups.h"
#include "core/Help.h"
#include "platform/AsciiCase.h"
#include "platform/MessageBoxes.h"
#include "ui/DiskCleanLink.h"
#include "ui/FixedGeometry.h"
#include "ui/MainWindowLink.h"
#include "ui/TextFit.h"

namespace {

// The form's own radio captions, replaced by the group names whenever the editor is shown.
const char* const kFormRadioCaptions[7] = {nullptr, "BackUp", "ReadMe", "Autoexec && config",
                                           "User1", "User2",  "User3"};

// The label sits 3 pixels lower than the field to line up with its text. As the field's buddy, the
// label's access key moves the focus to the field.
QLineEdit* makeField(QWidget* parent, QLabel*& label, const char* caption, int y) {
  label = Placed<QLabel>(caption, parent, 10, y + 3, 96, 17);
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(108, y, 196, 22);
  label->setBuddy(edit);
  return edit;
}

QPushButton* makeButton(const char* caption, QWidget* parent, int x, int y) {
  return PlacedButton(caption, parent, x, y, 90, 25);
}

}  // namespace

TCleanDefine::TCleanDefine(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName("TCleanDefine");
  setWindowTitle(QStringLiteral("Definice vlastních masek souborů..."));
  // Shown without waiting, yet it holds the input so that ZodeRarodev cannot be used meanwhile.
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(480, 300);

  RadioGroup1 = Placed<QGroupBox>("Skupiny", this, 8, 6, 148, 126);
  for (int i = 1; i <= 6; ++i) {
    RadioButton[i] =
        Placed<QRadioButton>(kFormRadioCaptions[i], RadioGroup1, 10, 18 + (i - 1) * 17, 132, 17);
    // clicked comes only from the user, never from setChecked. Code that checks a button itself
    // calls RadioButton1Click, as loadControls does.
    connect(RadioButton[i], &QRadioButton::clicked, this, &TCleanDefine::RadioButton1Click);
  }

  GroupBox1 = Placed<QGroupBox>("Vlastnosti vybrané skupiny", this, 162, 6, 312, 126);
  Edit1 = makeField(GroupBox1, Label1, "&Název:", 22);
  Edit2 = makeField(GroupBox1, Label2, "&Maska souborů:", 56);
  Edit3 = makeField(GroupBox1, Label3, "M&imo soubory:", 90);
  for (QLineEdit* edit : {Edit1, Edit2, Edit3})
    connect(edit, &QLineEdit::textEdited, this, &TCleanDefine::Edit1KeyUp);

  GroupBox2 = Placed<QGroupBox>("Odkládací adresáře", this, 8, 136, 466, 122);
  Label4 = Placed<QLabel>("Vymazat všechny soubory v (včetně všech jejich podadresářů):", GroupBox2,
                          10, 18, 446, 17);
  CheckBox1 = Placed<QCheckBox>("Odkládacím (tempovacím) adresáři ()", GroupBox2, 10, 38, 446, 17);
  CheckBox2 = Placed<QCheckBox>("Odpadkových koších (\\Recycled)", GroupBox2, 10, 58, 446, 17);
  CheckBox3 = Placed<QCheckBox>("Další adresáře:", GroupBox2, 10, 78, 120, 17);
  Edit4 = new QLineEdit(GroupBox2);
  Edit4->setGeometry(28, 96, 428, 22);
  connect(Edit4, &QLineEdit::textEdited, this, &TCleanDefine::Edit4KeyUp);

  core::Settings& s = app_.settings;
  // toggled also fires when loadControls sets the boxes, which only writes back the value just
  // read. The lambdas keep a reference to app_.settings for the dialog's lifetime.
  connect(CheckBox1, &QCheckBox::toggled, this, [&s](bool on) { s.cleanUpWinTempDir = on; });
  connect(CheckBox2, &QCheckBox::toggled, this, [&s](bool on) { s.cleanUpRecycled = on; });
  connect(CheckBox3, &QCheckBox::toggled, this, [&s](bool on) { s.cleanUpOthers = on; });

  Button3 = makeButton("&Původní", this, 8, 268);
  BitBtn1 = makeButton("&OK", this, 192, 268);
  BitBtn1->setDefault(true);
  BitBtn2 = makeButton("&Storno", this, 288, 268);
  BitBtn3 = makeButton("&Nápověda", this, 384, 268);
  connect(Button3, &QPushButton::clicked, this, &TCleanDefine::Button3Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TCleanDefine::Button1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TCleanDefine::Button2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TCleanDefine::BitBtn3Click);

  // Group 1 starts out chosen; FormShow checks it again on every showing.
  RadioButton[1]->setChecked(true);
}

int TCleanDefine::GetRadioChecked() const {
  for (int i = 1; i <= 6; ++i)
    if (RadioButton[i]->isChecked()) return i;
  // With no button checked the first group is used, so the index into cleanGroups stays in range.
  return 1;
}

void TCleanDefine::loadControls() {
  const core::Settings& s = app_.settings;
  CheckBox1->setChecked(s.cleanUpWinTempDir);
  CheckBox2->setChecked(s.cleanUpRecycled);
  CheckBox3->setChecked(s.cleanUpOthers);
  Edit4->setText(QString::fromStdString(s.otherDirs));
  for (int i = 1; i <= 6; ++i)
    RadioButton[i]->setText(QString::fromStdString(s.cleanGroups[i - 1].Name));
  // The radio captions set above do not change the choice, so the fields are refilled for the
  // group already checked.
  RadioButton1Click();
}

void TCleanDefine::RadioButton1Click() {
  // Button numbers 1 to 6 become cleanGroups indexes 0 to 5.
  const core::TCleanFiles& group = app_.settings.cleanGroups[GetRadioChecked() - 1];
  Edit1->setText(QString::fromStdString(group.Name));
  Edit2->setText(QString::fromStdString(group.IncludeMasks));
  Edit3->setText(QString::fromStdString(group.NegativeMasks));
}

// Any edit of the three fields writes all three into the chosen group at once.
void TCleanDefine::Edit1KeyUp() {
  core::TCleanFiles& group = app_.settings.cleanGroups[GetRadioChecked() - 1];
  group.Name = Edit1->text().toStdString();
  group.IncludeMasks = Edit2->text().toStdString();
  group.NegativeMasks = Edit3->text().toStdString();
}

void TCleanDefine::Edit4KeyUp() { app_.settings.otherDirs = Edit4->text().toStdString(); }

void TCleanDefine::Button3Click() {
  const int answer = app_.platform.boxes.messageBox(
      "TCleanDefine", "Opravdu chcete nastavit masky souborů na původní hodnoty ?", "Potvrzení...",
      platform::MB_YESNO | platform::MB_ICONQUESTION);
  // MB_YESNO offers only Yes and No; any answer other than IDNO goes on to the reset.
  if (answer == platform::IDNO) return;
  // Names and masks only: the check states, "Other Dirs" and the directory options stay,
  // and nothing is saved until OK.
  const core::CleanGroupArray& factory = core::DefaultGroups();
  // Only as many groups as DefaultGroups holds are reset.
  for (std::size_t g = 0; g < factory.size(); ++g) {
    core::TCleanFiles& group = app_.settings.cleanGroups[g];
    group.Name = factory[g].Name;
    group.IncludeMasks = factory[g].IncludeMasks;
    group.NegativeMasks = factory[g].NegativeMasks;
  }
  RadioButton1Click();
}

void TCleanDefine::Button1Click() {
  // Without a main window nothing is saved, but the dialog still hides.
  if (MainWindowOf(app_)) MainWindowOf(app_)->WriteINIs();
  // Hiding runs hideEvent and so FormHide, which enables ZodeRarodev again.
  hide();
}

void TCleanDefine::Button2Click() {
  // Without a main window the edits stay in app.settings, and loadControls just shows them again.
  if (MainWindowOf(app_)) MainWindowOf(app_)->ReadINIs();
  // Reading the file refreshes every window bound to the settings, ZodeRarodev's too.
  loadControls();
  hide();
}

// Esc and the close box cancel like "&Storno".
void TCleanDefine::reject() { Button2Click(); }

void TCleanDefine::BitBtn3Click() { core::OpenHelp(app_.platform, "TCleanDefine", 2); }

void TCleanDefine::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TCleanDefine::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  FormHide();
}

void TCleanDefine::FormShow() {
  if (MainWindowOf(app_)) MainWindowOf(app_)->MakeVisibles();
  if (DiskCleanLink* opener = DiskCleanOf(app_)) {
    // The editor is placed by ZodeRarodev's window, which stays disabled until FormHide.
    SetFormPosit(opener->widget(), this);
    opener->widget()->setEnabled(false);
  }
  // Checking group 1 before loadControls makes every showing start on the first group.
  RadioButton[1]->setChecked(true);
  loadControls();
  // Without ZodeRarodev the caption gets empty parentheses.
  const std::string tempDir = DiskCleanOf(app_) ? DiskCleanOf(app_)->tempDir() : std::string();
  CheckBox1->setText(QStringLiteral("Odkládacím (tempovacím) adresáři (") +
                     QString::fromStdString(platform::LowerAscii(tempDir)) + ")");
  // The font is set before sizing, because FitToTexts measures the captions in it.
  if (MainWindowOf(app_)) setFont(MainWindowOf(app_)->widget()->font());
  // The group names and the temporary folder are in the captions now: the layout as made,
  // grown where the font or a long name needs it.
  setFixedSize(FitToTexts(this, QSize(480, 300)));
}

void TCleanDefine::FormHide() {
  if (MainWindowOf(app_)) MainWindowOf(app_)->MakeVisibles();
  if (DiskCleanOf(app_)) DiskCleanOf(app_)->widget()->setEnabled(true);
}
