#pragma once
// What the tests of the whole program start from: the one QApplication, a fake machine whose
// drive C: is a ready fixed drive of 1,000,000,000 bytes with half of them free, no other
// instance of the program running, and settings files written into the fake system
// directory before the program reads them. A test adds drives and files in its own SetUp.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"

namespace testsupport {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    platform::fake::FakeDrive c;
    c.totalBytes = 1e9L;
    c.freeBytes = 5e8L;
    fake.drives.set('C', c);
  }

  // Writes `text` as the file `name` ("Quarl95v42.ini", "cdplayer.ini") of the system
  // directory.
  void systemFile(const std::string& name, const std::string& text) {
    std::ofstream(fake.environment.systemDir + "/" + name) << text;
  }

  platform::fake::FakePlatform fake;
  platform::fake::FakeInstanceChannel instance;
};

}  // namespace testsupport
