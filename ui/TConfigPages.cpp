// The five pages of the configuration dialog: every control with its caption, built into
// frames, and bound to the setting it holds.

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "ui/AppContext.h"
#include "ui/NumberEdit.h"
#include "ui/TConfig.h"

namespace {

// All callers here pass no parent. pageWith() later makes the page the frame's parent, and
// addTab() in the constructor then puts the page under the tab widget.
QGroupBox* frame(const char* caption, QWidget* page) {
  return new QGroupBox(QString::fromUtf8(caption), page);
}

// Captions are UTF-8 literals, so the Czech letters and the "&" access-key marks reach Qt
// unchanged.
QCheckBox* check(const char* caption, QWidget* parent) {
  return new QCheckBox(QString::fromUtf8(caption), parent);
}

// Radio buttons made with the same parent are auto-exclusive in Qt. bindChoice() also puts each
// set into a QButtonGroup that maps button index to a stored value.
QRadioButton* radio(const char* caption, QWidget* parent) {
  return new QRadioButton(QString::fromUtf8(caption), parent);
}

// A frame whose controls (check boxes or radio buttons) stand in one column: each made with
// its caption, in the order given, and stored into its member.
template <class Control>
QGroupBox* framedColumn(const char* caption,
                        std::initializer_list<std::pair<Control**, const char*>> controls) {
  // The box starts without a parent. The layout built on it reparents every control created below
  // into the frame.
  QGroupBox* box = frame(caption, nullptr);
  auto* layout = new QVBoxLayout(box);
  // Each pair is the address of a TConfig member and its caption. Writing through the address
  // fills members such as CheckBox1, so a frame must be built before any bind call that uses its
  // controls.
  for (const auto& [member, text] : controls) {
    *member = new Control(QString::fromUtf8(text), box);
    layout->addWidget(*member);
  }
  return box;
}

// Installs the layout on `parent` and returns it, so the caller can append widgets afterwards, as
// the audio frame does with its label, field and legend.
QVBoxLayout* column(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* layout = new QVBoxLayout(parent);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  return layout;
}

// A label bound to its field, so that the label's access key reaches the field.
QLabel* label(const char* caption, QWidget* buddy, QWidget* parent) {
  auto* text = new QLabel(QString::fromUtf8(caption), parent);
  // The buddy lets the caption's "&" key move focus to the field; for example, Alt+C on "&Cesta:"
  // focuses the path edit.
  text->setBuddy(buddy);
  return text;
}

QPushButton* browseButton(const char* hint, QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("..."), parent);
  // Not auto-default, so Enter pressed while this button has focus still goes to OK, the dialog's
  // default button.
  button->setAutoDefault(false);
  // The width is the advance of four dots plus 12 pixels, so it is one dot wider than the caption.
  // For example, with 4-pixel dots the button is 16 + 12 = 28 pixels wide.
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
  // A null hint, as the move-directory button passes, leaves the button without a tooltip.
  if (hint) button->setToolTip(QString::fromUtf8(hint));
  return button;
}

QWidget* pageWith(std::initializer_list<QWidget*> frames) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (QWidget* widget : frames) {
    // The frames come without a parent. Here they join the page, from top to bottom in the order
    // listed.
    widget->setParent(page);
    layout->addWidget(widget);
  }
  // The trailing stretch keeps the frames packed at the top when a taller sibling page sets the
  // tab widget's height.
  layout->addStretch();
  return page;
}

}  // namespace

QWidget* TConfig::buildGeneralPage() {
  QGroupBox* tools = framedColumn<QCheckBox>(
      "Kontrola a defragmentace",
      {{&CheckBox1, "V průběhu minimalizovat &scanovací (defragmentovací) nástroj"},
       {&CheckBox2, "V průběhu minimalizovat &Tarnwick95"}});

  // The grid puts the four actions in two rows of two, with the audio CD check box spanning both
  // columns below them.
  QGroupBox* doubleClick = frame("Dvojklik myší na hlavním panelu způsobí", nullptr);
  RadioButton1 = radio("&Kontrolu disku", doubleClick);
  RadioButton2 = radio("De&fragmentaci disku", doubleClick);
  RadioButton3 = radio("&Zobrazení detailního infa", doubleClick);
  RadioButton4 = radio("&Procházení disku", doubleClick);
  CheckBox27 = check("Pokud je v jednotce CD-Rom zvukové CD, spustí se přehrávač", doubleClick);
  auto* clickLayout = new QGridLayout(doubleClick);
  clickLayout->addWidget(RadioButton1, 0, 0);
  clickLayout->addWidget(RadioButton2, 0, 1);
  clickLayout->addWidget(RadioButton3, 1, 0);
  clickLayout->addWidget(RadioButton4, 1, 1);
  clickLayout->addWidget(CheckBox27, 2, 0, 1, 2);

  QGroupBox* further = frame("Další nastavení", nullptr);
  // The refresh field is limited to 1..9999. showEvent() writes the running timer's seconds into
  // it whenever the main window reports zero or more.
  SpinEdit1 = new NumberEdit(1, 9999, 4, further);
  CheckBox26 = check("Umožnit pouze jednu běžící instanci Zaravuzad ve Windows", further);
  CheckBox28 = check("Spouštět Tarnwick při startu Windows (=s parametrem /m)", further);
  auto* furtherLayout = new QGridLayout(further);
  furtherLayout->addWidget(
      label("Automaticky obnovovat &informace po (sekundy):", SpinEdit1, further), 0, 0);
  furtherLayout->addWidget(SpinEdit1, 0, 1);
  furtherLayout->addWidget(CheckBox26, 1, 0, 1, 2);
  furtherLayout->addWidget(CheckBox28, 2, 0, 1, 2);

  QGroupBox* font = frame("Použít font", nullptr);
  // FontComboBox1 and SpinEdit2 have no binding. takeMainFont() fills them when the dialog is
  // shown, and accept() copies them into the settings, so choices here take effect only on OK.
  FontComboBox1 = new QFontComboBox(font);
  SpinEdit2 = new NumberEdit(6, 12, 2, font);
  // CheckBox16 has no binding, so loadControls() never resets it and the settings never hold it.
  // Its toggle only changes which fonts the list offers.
  CheckBox16 = check("Zobrazuj pouze TrueType fonty", font);
  auto* fontLayout = new QGridLayout(font);
  fontLayout->addWidget(FontComboBox1, 0, 0);
  fontLayout->addWidget(label("Velikost písma:", SpinEdit2, font), 0, 1);
  fontLayout->addWidget(SpinEdit2, 0, 2);
  // The check box spans all three columns: combo, label and size field.
  fontLayout->addWidget(CheckBox16, 1, 0, 1, 3);

  QGroupBox* optimize = framedColumn<QRadioButton>(
      "Tarnwick optimalizovat na", {{&RadioButton12, "Rychlost prováděných operací"},
                                    {&RadioButton13, "Plynulý chod Vizedava95"}});

  bindCheck(CheckBox1, [](AppContext& a) -> bool& { return a.settings.minimizeScanAndDefrag; });
  bindCheck(CheckBox2, [](AppContext& a) -> bool& { return a.settings.minimizeTarnwick; });
  using Action = core::DoubleClickAction;
  // Button i stands for value i: RadioButton1 for Scan, RadioButton2 for Defrag, RadioButton3 for
  // DetailInfo and RadioButton4 for Explore. The enum is compared as an int.
  bindChoice(
      {RadioButton1, RadioButton2, RadioButton3, RadioButton4},
      {int(Action::Scan), int(Action::Defrag), int(Action::DetailInfo), int(Action::Explore)},
      [](AppContext& a) { return int(a.settings.doubleClickOnDirList); },
      [](AppContext& a, int value) { a.settings.doubleClickOnDirList = Action(value); });
  bindCheck(CheckBox27,
            [](AppContext& a) -> bool& { return a.settings.doubleClickOnAudioCdRunsCdPlayer; });
  // Reported values are clamped to 1..9999 before they are stored, so a 0 from the field is stored
  // as 1.
  bindNumber(SpinEdit1, [](AppContext& a) -> int& { return a.settings.autoRefreshInterval; });
  bindCheck(CheckBox26, [](AppContext& a) -> bool& { return a.settings.onlyOneInstance; });
  bindCheck(CheckBox28, [](AppContext& a) -> bool& { return a.settings.runOnStartUp; });
  // With values {1, 0}, the speed button stands for true and the smooth-running one for false. get
  // yields int(bool), which is always 0 or 1, so a load always checks one of the two.
  bindChoice(
      {RadioButton12, RadioButton13}, {1, 0},
      [](AppContext& a) { return int(a.settings.optimizeForSpeed); },
      [](AppContext& a, int value) { a.settings.optimizeForSpeed = value != 0; });
  // This connects to toggled rather than clicked, so a programmatic setChecked() also refilters
  // the list. The constructor calls CheckBox16Click() once to apply the initial state.
  connect(CheckBox16, &QCheckBox::toggled, this, &TConfig::CheckBox16Click);

  return pageWith({tools, doubleClick, further, font, optimize});
}

QWidget* TConfig::buildScanDefragPage() {
  // Internal tool first (value 1), external second (value 0), matching the bindChoice() below.
  QGroupBox* scanUse = framedColumn<QRadioButton>(
      "Použití Scanu",
      {{&RadioButton5, "Klasický z Windows 95"}, {&RadioButton6, "E&xterní (definovaný níže)"}});
  QGroupBox* defragUse = framedColumn<QRadioButton>(
      "Použití defragu",
      {{&RadioButton7, "Klasický z Windows 95"}, {&RadioButton8, "Ex&terní (definovaný níže)"}});
  // The two choice frames stand side by side in a container without margins, so their outer edges
  // line up with the full-width frames beneath.
  auto* uses = new QWidget;
  auto* usesLayout = new QHBoxLayout(uses);
  usesLayout->setContentsMargins(0, 0, 0, 0);
  usesLayout->addWidget(scanUse);
  usesLayout->addWidget(defragUse);

  // One frame for a tool's program and its parameters, one for its all-drives line.
  auto toolFrames = [](const char* programCaption, const char* allCaption, const char* allLabel,
                       const char* hint, QLineEdit*& path, QPushButton*& browse, QLineEdit*& params,
                       QLineEdit*& allParams, QCheckBox*& addLetters) {
    // The reference parameters receive the new widgets, so after each call members such as Edit1
    // and Button3 point into these frames.
    QGroupBox* program = frame(programCaption, nullptr);
    path = new QLineEdit(program);
    browse = browseButton(hint, program);
    params = new QLineEdit(program);
    // Path and browse button share row 0. The parameters field spans columns 1 and 2 so that it
    // ends flush with the button.
    auto* programLayout = new QGridLayout(program);
    programLayout->addWidget(label("&Cesta:", path, program), 0, 0);
    programLayout->addWidget(path, 0, 1);
    programLayout->addWidget(browse, 0, 2);
    programLayout->addWidget(label("Předat parametry:", params, program), 1, 0);
    programLayout->addWidget(params, 1, 1, 1, 2);
    QGroupBox* all = frame(allCaption, nullptr);
    allParams = new QLineEdit(all);
    addLetters = check("Navíc přidej písmena všech místních jednotek", all);
    auto* allLayout = new QGridLayout(all);
    allLayout->addWidget(label(allLabel, allParams, all), 0, 0);
    allLayout->addWidget(allParams, 0, 1);
    allLayout->addWidget(addLetters, 1, 0, 1, 2);
    return std::pair<QWidget*, QWidget*>(program, all);
  };
  // For the scan tool: Edit1 path, Button3 browse, Edit5 parameters, Edit2 all-drives parameters,
  // CheckBox24 add drive letters.
  const auto [scanProgram, scanAll] = toolFrames(
      "Externí scanovací program", "Scan všech jednotek",
      "Předej parametry pro scan všech jednotek:", "Nalistování externího scanovacího nástroje",
      Edit1, Button3, Edit5, Edit2, CheckBox24);
  const auto [defragProgram, defragAll] = toolFrames(
      "Externí defragmentovací program", "Defragmentace všech jednotek",
      "Předej parametry pro defrag všech jednotek:",
      "Nalistování externího defragmentovacího nástroje", Edit3, Button4, Edit6, Edit4, CheckBox25);

  // useInternal true checks RadioButton5, and false checks RadioButton6.
  bindChoice(
      {RadioButton5, RadioButton6}, {1, 0},
      [](AppContext& a) { return int(a.settings.scanTool.useInternal); },
      [](AppContext& a, int value) { a.settings.scanTool.useInternal = value != 0; });
  bindChoice(
      {RadioButton7, RadioButton8}, {1, 0},
      [](AppContext& a) { return int(a.settings.defragTool.useInternal); },
      [](AppContext& a, int value) { a.settings.defragTool.useInternal = value != 0; });
  // Button3Click() only sets Edit1's text. This textChanged binding is what writes the path into
  // the settings.
  bindText(Edit1, [](AppContext& a) -> std::string& { return a.settings.scanTool.externalPath; });
  bindText(Edit5, [](AppContext& a) -> std::string& { return a.settings.scanTool.externalParams; });
  bindText(Edit2, [](AppContext& a) -> std::string& {
    return a.settings.scanTool.externalParamsForAllDrives;
  });
  bindCheck(CheckBox24, [](AppContext& a) -> bool& { return a.settings.scanTool.addDriveLetters; });
  bindText(Edit3, [](AppContext& a) -> std::string& { return a.settings.defragTool.externalPath; });
  bindText(Edit6,
           [](AppContext& a) -> std::string& { return a.settings.defragTool.externalParams; });
  bindText(Edit4, [](AppContext& a) -> std::string& {
    return a.settings.defragTool.externalParamsForAllDrives;
  });
  bindCheck(CheckBox25,
            [](AppContext& a) -> bool& { return a.settings.defragTool.addDriveLetters; });
  // The browse slots call chooseProgram, which tests can replace so that no chooser opens.
  connect(Button3, &QPushButton::clicked, this, &TConfig::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TConfig::Button4Click);

  return pageWith({uses, scanProgram, scanAll, defragProgram, defragAll});
}

QWidget* TConfig::buildDisplayPage() {
  QGroupBox* showIn = framedColumn<QRadioButton>(
      "Zobrazovat Tarnwick95 v",
      {{&RadioButton9, "pruhu správce úloh (klasické zobrazení aplikací)"},
       {&RadioButton10, "políčku s časovým údajem"},
       {&RadioButton11, "obou dvou (pruh správce i políčko s časem)"}});

  QGroupBox* icons = framedColumn<QCheckBox>(
      "Přídavné ikonky (v políčku s časovým údajem) pro",
      {{&CheckBox19, "Scanovací nástroj"},
       {&CheckBox21, "Defragmentovací nástroj"},
       {&CheckBox23, "Tyto ikonky zobrazuj pouze pokud jsi minimalizovaný"}});

  QGroupBox* further = framedColumn<QCheckBox>(
      "Další nastavení",
      {{&CheckBox18, "Při minimalizaci se přesuň do políčka s časovým údajem"},
       {&CheckBox22, "Při spuštění s parametrem /M se zobraz v políčku s časem"}});

  QGroupBox* menus =
      framedColumn<QRadioButton>("Způsob zobrazení menu", {{&RadioButton14, "Standartní zobrazení"},
                                                           {&RadioButton15, "Propadlá tlačítka"},
                                                           {&RadioButton16, "Vystouplá tlačítka"}});

  // Values 0, 1 and 2 equal the button index. A stored showQuarlIn outside 0..2 leaves all three
  // unchecked until one is clicked.
  bindChoice(
      {RadioButton9, RadioButton10, RadioButton11}, {0, 1, 2},
      [](AppContext& a) { return a.settings.showQuarlIn; },
      [](AppContext& a, int value) { a.settings.showQuarlIn = value; });
  bindCheck(CheckBox19, [](AppContext& a) -> bool& { return a.settings.showScanIconInTray; });
  bindCheck(CheckBox21, [](AppContext& a) -> bool& { return a.settings.showDefragIconInTray; });
  bindCheck(CheckBox23,
            [](AppContext& a) -> bool& { return a.settings.trayIconsOnlyWhenMinimized; });
  bindCheck(CheckBox18, [](AppContext& a) -> bool& { return a.settings.moveToTrayWhenMinimized; });
  bindCheck(CheckBox22, [](AppContext& a) -> bool& { return a.settings.withMParameterShowInTray; });
  // Menu styles run 1..3, so a stored 0 leaves no button checked.
  bindChoice(
      {RadioButton14, RadioButton15, RadioButton16}, {1, 2, 3},
      [](AppContext& a) { return a.settings.menuStyle; },
      [this](AppContext& a, int value) {
        a.settings.menuStyle = value;
        // The style reaches the main window at once, not only on OK. Because loaders call
        // setChecked(), a load that changes the checked button sends the style again.
        menuStyleChosen(value);
      });

  return pageWith({showIn, icons, further, menus});
}

QWidget* TConfig::buildDetailPage() {
  // CheckBox8 comes first because, when it is checked, CheckBox8Click() disables the four drive
  // kinds listed below it.
  QGroupBox* summary = framedColumn<QCheckBox>("Souhrnné informace - do celkové kapacity počítat",
                                               {{&CheckBox8, "Vybrané jednotky &na panelu"},
                                                {&CheckBox3, "&Pevné disky"},
                                                {&CheckBox4, "&Výměnné disky"},
                                                {&CheckBox5, "&Síťové jednotky"},
                                                {&CheckBox6, "&Jednotky CD-ROM"}});

  QGroupBox* audio = frame("Informace pro CD Audio", nullptr);
  CheckBox20 = check("Načítat informace ze souboru cdplayer.ini", audio);
  Edit7 = new QLineEdit(audio);
  // column() starts the layout with the check box. The label, the pattern field and the legend are
  // appended after it.
  auto* audioLayout = column(audio, {CheckBox20});
  audioLayout->addWidget(label("&Formát zobrazení jmenovky CD:", Edit7, audio));
  audioLayout->addWidget(Edit7);
  // The legend names the three placeholders that the pattern in Edit7 may contain.
  audioLayout->addWidget(
      new QLabel(QStringLiteral("%1 = Skupina, %2 = Název alba, %3 = počet stop"), audio));

  QGroupBox* volume =
      framedColumn<QCheckBox>("Jmenovka disku", {{&CheckBox7, "Je pou&ze pro čtení"}});

  bindCheck(CheckBox8, [](AppContext& a) -> bool& { return a.settings.countOnlySelected; });
  bindCheck(CheckBox3, [](AppContext& a) -> bool& { return a.settings.countHdds; });
  bindCheck(CheckBox4, [](AppContext& a) -> bool& { return a.settings.countRemovables; });
  bindCheck(CheckBox5, [](AppContext& a) -> bool& { return a.settings.countNetworks; });
  bindCheck(CheckBox6, [](AppContext& a) -> bool& { return a.settings.countCdRoms; });
  bindCheck(CheckBox20, [](AppContext& a) -> bool& { return a.settings.useCdPlayerIni; });
  bindText(Edit7, [](AppContext& a) -> std::string& { return a.settings.cdAudioDisplayType; });
  bindCheck(CheckBox7, [](AppContext& a) -> bool& { return a.settings.labelIsReadOnly; });
  // This keeps the enabling in step while the user clicks. loadControls() also calls
  // CheckBox8Click() directly, since setChecked() with an unchanged state emits no toggled signal.
  connect(CheckBox8, &QCheckBox::toggled, this, &TConfig::CheckBox8Click);

  return pageWith({summary, audio, volume});
}

QWidget* TConfig::buildCleanerPage() {
  QGroupBox* preselect =
      framedColumn<QCheckBox>("Automaticky vybírat", {{&CheckBox9, "&Místní jednotky"},
                                                      {&CheckBox10, "&Výměnné jednotky"},
                                                      {&CheckBox17, "Síťové jednotky"}});

  // Grid: the three check boxes span both columns, the caption sits in row 3, and the folder field
  // and its browse button share row 4.
  QGroupBox* actions = frame("Mazání/přesun souborů", nullptr);
  CheckBox11 =
      check("&Attributy souborů \"pouze pro čtení\" odstranit při mazání/přesunu", actions);
  CheckBox12 = check("&Soubory, které nelze smazat/přesunout, automaticky přeskočit", actions);
  CheckBox13 = check("&Potvrzovat smazání/přesun každého souboru zvlášť", actions);
  Edit8 = new QLineEdit(actions);
  Button1 = browseButton(nullptr, actions);
  auto* actionsLayout = new QGridLayout(actions);
  actionsLayout->addWidget(CheckBox11, 0, 0, 1, 2);
  actionsLayout->addWidget(CheckBox12, 1, 0, 1, 2);
  actionsLayout->addWidget(CheckBox13, 2, 0, 1, 2);
  // The caption spans both columns, over the field and the button.
  actionsLayout->addWidget(label("Implicitní adresář pro přesun souborů:", Edit8, actions), 3, 0, 1,
                           2);
  actionsLayout->addWidget(Edit8, 4, 0);
  actionsLayout->addWidget(Button1, 4, 1);

  QGroupBox* results = framedColumn<QCheckBox>(
      "Výsledky čištění", {{&CheckBox14, "A&utomaticky vybrat veškeré nalezené soubory"},
                           {&CheckBox15, "Měnit šírku sloupců podle velikosti okna"}});

  QGroupBox* big = frame("Velké soubory", nullptr);
  // The big-file floor is limited to 1..99999, in kB as the label beside it says.
  SpinEdit3 = new NumberEdit(1, 99999, 5, big);
  QLabel* bigLabel = label(
      "Při hledání všech souborů a jejich následném řazení podle velikosti neber ohled na "
      "soubory menší jak:",
      SpinEdit3, big);
  // Word wrap stops the long sentence from widening the dialog, whose layout fixes its size to its
  // contents.
  bigLabel->setWordWrap(true);
  auto* bigLayout = new QGridLayout(big);
  bigLayout->addWidget(bigLabel, 0, 0, 1, 3);
  bigLayout->addWidget(SpinEdit3, 1, 0);
  bigLayout->addWidget(new QLabel(QStringLiteral("kB"), big), 1, 1);
  // Column 2 absorbs the spare width, keeping the field and "kB" packed at the left.
  bigLayout->setColumnStretch(2, 1);

  bindCheck(CheckBox9, [](AppContext& a) -> bool& { return a.settings.autoSelectFixed; });
  bindCheck(CheckBox10, [](AppContext& a) -> bool& { return a.settings.autoSelectRemovable; });
  // Like the others, this writes autoSelectNetwork at once. reject() then puts back the value
  // saved at show time, because this setting is not kept in the file.
  bindCheck(CheckBox17, [](AppContext& a) -> bool& { return a.settings.autoSelectNetwork; });
  bindCheck(CheckBox11, [](AppContext& a) -> bool& { return a.settings.destroyReadOnlyAttribute; });
  bindCheck(CheckBox12, [](AppContext& a) -> bool& { return a.settings.skipUndeletableFiles; });
  bindCheck(CheckBox13, [](AppContext& a) -> bool& { return a.settings.confirmEveryFile; });
  // Button1Click() converts the chosen folder with MoveDirFromChosenFolder() and sets Edit8's
  // text. An empty result leaves the field alone, and this binding stores any change.
  bindText(Edit8, [](AppContext& a) -> std::string& { return a.settings.defaultMoveDir; });
  bindCheck(CheckBox14, [](AppContext& a) -> bool& { return a.settings.autoSelectOnCleanResult; });
  bindCheck(CheckBox15, [](AppContext& a) -> bool& { return a.settings.resizeColumns; });
  bindNumber(SpinEdit3,
             [](AppContext& a) -> int& { return a.settings.dontBeInterestedInFilesLowerThan; });
  // The browse button uses chooseFolder, which tests can replace like the other choosers.
  connect(Button1, &QPushButton::clicked, this, &TConfig::Button1Click);

  return pageWith({preselect, actions, results, big});
}
