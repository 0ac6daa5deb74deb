#pragma once
// The program's windows by class name ("TMainForm", "TConfig", ...). Windows are registered
// once when they are created; message boxes find their owner here, and window-wide options
// (always on top) reach every window through it. A destroyed window drops out by itself.

#include <QPointer>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class WindowRegistry {
 public:
  // Registers `window` under `name`; a second registration of a name replaces the first.
  void add(const std::string& name, QWidget* window);

  // The window registered under `name`, or null when none is (or it has been destroyed).
  QWidget* find(const std::string& name) const;

  // Every live window with its name, in the order of registration.
  std::vector<std::pair<std::string, QWidget*>> all() const;

 private:
  std::vector<std::pair<std::string, QPointer<QWidget>>> entries_;
};
