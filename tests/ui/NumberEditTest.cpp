/*
 * Tests NumberEdit, a spin field that takes only digits up to a given count and keeps its value
 * between a minimum and a maximum. Values set in code, steps, Enter and clampToRange all bring the
 * value into range, while an emptied field reads as zero until it is clamped. valueChanged fires
 * only when the number really changes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "support/QtApplication.h"
#include "ui/NumberEdit.h"

namespace {

using testsupport::EnsureApplication;

class NumberEditTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }
};

TEST_F(NumberEditTest, AcceptsDigitsOnlyUpToTheirLimit) {
  NumberEdit edit(1, 9999, 4);
  edit.lineEdit()->clear();
  // Letters, '-' and spaces are refused, and once four digits are in, 5 and 6 are refused as well,
  // leaving "1234".
  QTest::keyClicks(&edit, "12a3-45 6");
  EXPECT_EQ(edit.text(), "1234");
  EXPECT_EQ(edit.value(), 1234);
}

TEST_F(NumberEditTest, EmptiedFieldCountsAsZeroUntilItIsLeft) {
  NumberEdit edit(1, 9999, 4);
  edit.setValue(10);
  QSignalSpy changes(&edit, &NumberEdit::valueChanged);
  edit.lineEdit()->clear();
  EXPECT_EQ(edit.value(), 0);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0).at(0).toInt(), 0);
  // Clamping the emptied field lifts its zero to the minimum, 1.
  edit.clampToRange();
  EXPECT_EQ(edit.text(), "1");
  EXPECT_EQ(edit.value(), 1);
}

TEST_F(NumberEditTest, ValuesFromCodeAndStepsStayInTheRange) {
  const struct {
    int minimum, maximum, set, shown;
  } cases[] = {{1, 9999, 20000, 9999}, {1, 9999, 0, 1}, {0, 99999, -5, 0}, {0, 99999, 123, 123}};
  for (const auto& c : cases) {
    NumberEdit edit(c.minimum, c.maximum, 5);
    edit.setValue(c.set);
    EXPECT_EQ(edit.value(), c.shown) << c.set;
  }
  NumberEdit edit(1, 9999, 4);
  edit.setValue(9999);
  // Steps stop at the bounds. From 1, a step of 5 gives 6.
  edit.stepBy(1);
  EXPECT_EQ(edit.value(), 9999);
  edit.setValue(1);
  edit.stepBy(-1);
  EXPECT_EQ(edit.value(), 1);
  edit.stepBy(5);
  EXPECT_EQ(edit.value(), 6);
}

TEST_F(NumberEditTest, EnterBringsATypedNumberIntoTheRange) {
  NumberEdit edit(1, 9999, 4);
  edit.lineEdit()->setText("0");
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(edit.value(), 1);
}

TEST_F(NumberEditTest, ReportsOnlyRealChanges) {
  NumberEdit edit(0, 99999, 5);
  edit.setValue(7);
  QSignalSpy changes(&edit, &NumberEdit::valueChanged);
  edit.setValue(7);
  // "007" reads as 7, the same value, so it emits no signal.
  edit.lineEdit()->setText("007");
  EXPECT_EQ(changes.count(), 0);
  edit.setValue(8);
  EXPECT_EQ(changes.count(), 1);
}

}  // namespace
