#pragma once
// The one QApplication that every window test of a test program shares.

#include <QApplication>

namespace testsupport {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "tarnwick-test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

}  // namespace testsupport
