#pragma once
// The mask prompt "Zadání přípony" of the result window's selection by mask: one edit field
// whose text survives between uses (the window lives for the whole run), the check box
// "Vyloučit tuto masku", OK and "Storno". Shown modally; the caller reads accepted(),
// mask() and exclude() afterwards.

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TExtension : public QDialog {
  Q_OBJECT

 public:
  explicit TExtension(QWidget* parent = nullptr);

  // True when the last showing ended with OK.
  bool accepted() const { return accepted_; }
  // The typed mask as UTF-8; it stays for the next showing.
  std::string mask() const;
  bool exclude() const;

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // "Vyloučit tuto masku"
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // "Storno"

 public slots:
  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void fitToTexts();
  bool accepted_ = false;
};
