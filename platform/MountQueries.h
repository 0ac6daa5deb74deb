#pragma once
// Drive queries that may block on a mount, asked with a deadline. A network or FUSE file
// system whose server has gone away blocks statvfs, stat and the volume probes for as long
// as it likes; nothing the window or a command waits for may hang on one.
//
// Each query runs on a thread of its own and the caller waits no longer than the deadline:
//  - answered in time: the answer;
//  - missed: no answer (the caller counts the query as failed); the query goes on, and its
//    answer, once it comes, is the answer to the next ask of that kind for that drive;
//  - while a query of a drive is still running, every further ask for that drive fails at
//    once without starting another: a hung drive holds at most one thread.
// The query is handed everything it needs by value: it may outlive the caller and this
// object. While the caller waits, it calls the optional `whileWaiting` every
// kWaitingInterval, so a window can go on answering its messages meanwhile.
//
// The Drives implementations (platform/linux/LinuxDrives.h, platform/fake) use it behind
// the platform::Drives interface, so the callers above see an ordinary failed query.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

constexpr std::chrono::milliseconds kMountQueryDeadline{1000};
constexpr std::chrono::milliseconds kWaitingInterval{50};

class MountQueries {
 public:
  explicit MountQueries(std::chrono::milliseconds deadline = kMountQueryDeadline)
      : state_(std::make_shared<State>()), deadline_(deadline) {}

  void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
  // Called on the waiting caller's thread every kWaitingInterval (a window's message pump).
  // It may ask again: an ask made from inside it for a drive whose query runs fails at once.
  void setWhileWaiting(std::function<void()> whileWaiting) {
    whileWaiting_ = std::move(whileWaiting);
  }
  std::chrono::milliseconds deadline() const { return deadline_; }

  // Asks `query` for drive `letter`; `kind` tells the kinds of query of one drive apart and
  // always goes with the same Answer type. See the top of this file.
  template <class Answer>
  std::optional<Answer> ask(char letter, int kind, std::function<Answer()> query) {
    std::shared_ptr<void> answer = askErased(letter, kind, [query = std::move(query)] {
      return std::static_pointer_cast<void>(std::make_shared<Answer>(query()));
    });
    if (!answer) return std::nullopt;
    return *std::static_pointer_cast<Answer>(answer);
  }

  // True while a query of the drive is running (it missed its deadline or is being waited
  // for).
  bool outstanding(char letter) const;

 private:
  struct Slot {
    bool running = false;
    std::map<int, std::shared_ptr<void>> late;  // answers that came after their deadline
  };
  struct State {
    mutable std::mutex mutex;
    std::condition_variable answered;
    std::map<char, Slot> byDrive;
  };

  std::shared_ptr<void> askErased(char letter, int kind,
                                  std::function<std::shared_ptr<void>()> query);

  std::shared_ptr<State> state_;
  std::chrono::milliseconds deadline_;
  std::function<void()> whileWaiting_;
};

}  // namespace platform
