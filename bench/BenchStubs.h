#pragma once
// Platform pieces the benchmarks never exercise: no programs are started, and the autostart
// entry is left alone, its write answering as the benchmark chooses.

#include <string>

#include "platform/Autostart.h"
#include "platform/Programs.h"

namespace bench {

class NoPrograms : public platform::Programs {
 public:
  unsigned winExec(const std::string&, int) override { return 2; }
  int shellExecute(const std::string&, const std::string&, const std::string&, const std::string&,
                   int) override {
    return 2;
  }
};

class UntouchedAutostart : public platform::Autostart {
 public:
  explicit UntouchedAutostart(bool writeAnswer) : writeAnswer_(writeAnswer) {}
  bool write(const std::string&) override { return writeAnswer_; }
  bool remove() override { return true; }
  bool exists() override { return false; }

 private:
  bool writeAnswer_;
};

}  // namespace bench
