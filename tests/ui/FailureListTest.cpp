#include <gtest/gtest.h>

#include <QListWidget>

#include "support/QtApplication.h"
#include "ui/TListofFiles.h"

namespace {

// The failure list names each file with why it failed; a file without a reason keeps its
// bare path, and a new list replaces the old one.
TEST(FailureList, EachLineSaysWhyItsFileFailed) {
  testsupport::EnsureApplication();
  TListofFiles list;
  list.setFiles({"c:\\old.bak"}, {"přístup odepřen"});
  list.setFiles({"c:\\a\\x.bak", "c:\\b\\y.tmp"}, {"soubor je jen pro čtení"});
  ASSERT_EQ(list.ListBox1->count(), 2);
  EXPECT_EQ(list.ListBox1->item(0)->text().toStdString(), "c:\\a\\x.bak – soubor je jen pro čtení");
  EXPECT_EQ(list.ListBox1->item(1)->text().toStdString(), "c:\\b\\y.tmp");
}

}  // namespace
