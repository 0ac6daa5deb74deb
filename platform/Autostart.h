#pragma once
// The user's own autostart entry that stands in for the Run key value "Tarnwick95".

#include <string>

namespace platform {

class Autostart {
 public:
  virtual ~Autostart() = default;
  // Writes the entry so that `commandLine` runs at log-in. False when it cannot be written.
  virtual bool write(const std::string& commandLine) = 0;
  // Removes the entry; true when it is gone afterwards (also when it never existed).
  virtual bool remove() = 0;
  virtual bool exists() = 0;
};

}  // namespace platform
