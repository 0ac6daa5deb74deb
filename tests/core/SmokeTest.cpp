/*
 * Checks that default Settings make clean group one masked and checked.
 */
#include <gtest/gtest.h>

#include "core/Settings.h"

TEST(SettingsDefaults, GroupOneIsTheBackupGroup) {
  core::Settings settings;
  EXPECT_EQ(settings.cleanGroups[0].NegativeMasks, "win386.swp");
  EXPECT_TRUE(settings.groupChecked[0]);
}
