/*
 * Keeps the number in the line edit's text instead of a stored value. value() parses the text each
 * time, while setValue, stepping and editingFinished write clamped text back. Every text change
 * passes through textEdited, which emits valueChanged only when the parsed number differs from the
 * last one.
 */
#include "ui/NumberEdit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>

NumberEdit::NumberEdit(int minimum, int maximum, int maxDigits, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum), maxDigits_(maxDigits) {
  lineEdit()->setMaxLength(maxDigits);
  lineEdit()->setText(QString::number(minimum_));
  lastValue_ = minimum_;
  connect(lineEdit(), &QLineEdit::textChanged, this, &NumberEdit::textEdited);
  // Leaving the field and Enter both end the editing; the text then goes into the range.
  connect(this, &QAbstractSpinBox::editingFinished, this, &NumberEdit::clampToRange);
}

int NumberEdit::value() const {
  bool ok = false;
  const int number = text().toInt(&ok);
  return ok ? number : 0;
}

void NumberEdit::setValue(int value) {
  const int clamped = std::clamp(value, minimum_, maximum_);
  if (text() != QString::number(clamped)) lineEdit()->setText(QString::number(clamped));
}

void NumberEdit::clampToRange() {
  const int current = value();
  // The text is compared with the plain form of the clamped number. With range 1 to 60, a typed 75
  // becomes 60 and "007" becomes 7.
  if (text() != QString::number(std::clamp(current, minimum_, maximum_))) setValue(current);
}

void NumberEdit::stepBy(int steps) {
  // Clamping before adding keeps out-of-range text working: a typed 75 in 1 to 60 steps up to 61,
  // and setValue clamps that to 60.
  setValue(std::clamp(value(), minimum_, maximum_) + steps);
  selectAll();
}

QAbstractSpinBox::StepEnabled NumberEdit::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (value() < maximum_) enabled |= StepUpEnabled;
  if (value() > minimum_) enabled |= StepDownEnabled;
  return enabled;
}

QValidator::State NumberEdit::validate(QString& input, int&) const {
  if (input.size() > maxDigits_) return QValidator::Invalid;
  for (QChar c : input)
    if (c < u'0' || c > u'9') return QValidator::Invalid;
  return QValidator::Acceptable;
}

QSize NumberEdit::sizeHint() const {
  ensurePolished();
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  // One digit more than maxDigits_ leaves room beyond the widest number.
  const QSize content(fontMetrics().horizontalAdvance(QString(maxDigits_ + 1, u'9')),
                      lineEdit()->sizeHint().height());
  return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

void NumberEdit::textEdited() {
  const int current = value();
  if (current == lastValue_) return;
  lastValue_ = current;
  emit valueChanged(current);
}
