#pragma once
// A whole-number field with up and down arrows (the dialogs' "spin edits"). The text accepts
// digits only, at most `maxDigits` of them. While the user types, value() is the number the
// text shows, whatever the range, and a text that is no number (an emptied field) counts as
// 0. The text is brought into [minimum, maximum] when a value is set from code (a load),
// when the field loses the focus and on Enter; stepping never leaves the range.

#include <QAbstractSpinBox>

class NumberEdit : public QAbstractSpinBox {
  Q_OBJECT

 public:
  NumberEdit(int minimum, int maximum, int maxDigits, QWidget* parent = nullptr);

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }

  // The number in the text, unclamped; 0 when the text is not a number.
  int value() const;
  // Shows `value` brought into the range. Emits valueChanged when the number changes.
  void setValue(int value);
  // Brings the text into the range, as leaving the field does.
  void clampToRange();
  // The text field itself, for typing into it (tests) and for reading its text.
  using QAbstractSpinBox::lineEdit;

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  // The number in the text changed: typed, spun, or set from code.
  void valueChanged(int value);

 protected:
  StepEnabled stepEnabled() const override;

 private:
  void textEdited();

  int minimum_;
  int maximum_;
  int maxDigits_;
  int lastValue_ = 0;
};
