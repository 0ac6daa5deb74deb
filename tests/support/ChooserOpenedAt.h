#pragma once
// Where a real file or folder chooser opened: `open` is called, and the modal chooser it
// shows is read and cancelled as soon as the event loop runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <string>

namespace testsupport {

inline std::string ChooserOpenedAt(const std::function<void()>& open) {
  QString at;
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr) << "no chooser was shown";
    at = chooser->directory().absolutePath();
    chooser->reject();
  });
  open();
  return at.toStdString();
}

}  // namespace testsupport
