/*
 * Tests the mapping between drive-letter paths and native folders over a fake platform whose
 * drives C, D and E sit at "/", "/mnt/data" and "/mnt/data2". The free functions return "" when no
 * mapping exists, while DrivePathMap returns std::nullopt.
 */
#include <gtest/gtest.h>

#include "platform/DrivePaths.h"
#include "platform/fake/FakePlatform.h"

namespace {

using platform::fake::FakeDrive;

class DrivePaths : public ::testing::Test {
 protected:
  // E's folder starts with the same text as D's, so a plain string-prefix match would send
  // "/mnt/data2/x" to D.
  void SetUp() override {
    FakeDrive root;
    root.directory = "/";
    fake.drives.set('C', root);
    FakeDrive data;
    data.directory = "/mnt/data";
    fake.drives.set('D', data);
    FakeDrive similar;
    similar.directory = "/mnt/data2";
    fake.drives.set('E', similar);
  }
  platform::fake::FakePlatform fake;
};

TEST_F(DrivePaths, ToNative) {
  // Either slash, a lowercase letter and doubled separators are accepted; a bare "d:" means the
  // drive's root.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\", "/"},
      {"C:\\etc\\fstab", "/etc/fstab"},
      {"c:/etc//fstab", "/etc/fstab"},
      {"D:\\", "/mnt/data"},
      {"d:", "/mnt/data"},
      {"D:\\dir\\file.txt", "/mnt/data/dir/file.txt"},
      {"F:\\x", ""},  // not mapped
      {"\\x", ""},    // no drive letter
      {"1:\\x", ""},
      {"", ""},
  };
  for (auto [windows, native] : cases)
    EXPECT_EQ(platform::toNativePath(fake.drives, windows), native) << windows;
}

TEST_F(DrivePaths, ToWindowsTakesTheLongestMatchingRoot) {
  // "/mnt/data/x" matches both "/" and "/mnt/data", and the longer root D wins.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "C:\\"},
      {"/etc/fstab", "C:\\etc\\fstab"},
      {"/mnt/data", "D:\\"},
      {"/mnt/data/", "D:\\"},
      {"/mnt/data/dir/", "D:\\dir"},
      {"/mnt/data2/x", "E:\\x"},
      {"/mnt/datax/y", "C:\\mnt\\datax\\y"},  // a prefix only at a component boundary
      {"relative/path", ""},
  };
  for (auto [native, windows] : cases)
    EXPECT_EQ(platform::toWindowsPath(fake.drives, native), windows) << native;
}

TEST_F(DrivePaths, NoDriveHoldsThePath) {
  // With no drive at "/", an absolute path outside D and E has no drive-letter form.
  fake.drives.remove('C');
  EXPECT_EQ(platform::toWindowsPath(fake.drives, "/etc"), "");
}

}  // namespace

namespace {

// A native name holding "\" has no drive-letter path: it would read back as other names.
TEST_F(DrivePaths, NamesHoldingABackslashAreRefusedAndCaseIsKept) {
  const platform::DrivePathMap map(fake.drives);
  // Unlike toWindowsPath, toDrivePath ends the result with "\" and keeps the name's case.
  EXPECT_EQ(map.toDrivePath("/mnt/data/Dir/FileMove"), "D:\\Dir\\FileMove\\");
  EXPECT_EQ(map.toDrivePath("/mnt/data/a\\b"), std::nullopt);
  EXPECT_EQ(platform::toWindowsPath(fake.drives, "/home/x\\y/z"), "");
  EXPECT_EQ(map.toNative("D:\\Dir\\\\Sub\\"), "/mnt/data/Dir/Sub");
  EXPECT_EQ(map.toNative("D:rel"), std::nullopt) << "a path relative to a drive is no folder";
  EXPECT_EQ(map.driveOf("/mnt/data2/x"), 'E');
}

}  // namespace
