#include "cleaner/ParallelWalk.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cleaner/DrivePathMap.h"
#include "cleaner/LinkTarget.h"
#include "cleaner/ReaderGrowth.h"
#include "cleaner/WalkEntries.h"

namespace cleaner {
namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Descriptors each reader's own chain may hold for reaching a parent whose descriptor was not
// kept open: at most this many, fewer when many readers share a low limit of open files, and
// never fewer than the least (DirectoryChain's own least).
constexpr std::size_t kChainPerReader = 4;
constexpr std::size_t kLeastChain = 2;
// How long the caller's thread waits for a directory before it pumps messages again, and
// before it looks again whether the directory is read.
constexpr auto kPumpInterval = std::chrono::milliseconds(20);
constexpr auto kCallerSlice = std::chrono::milliseconds(1);

// Skipped: left out by a rule, or gone meanwhile; Unreadable: a folder that could not be
// opened (counted for the user). Abandoned is never published: the reader was left behind
// in a call that missed its deadline (or outlasted a stop) and touches the walk no more.
enum class State : unsigned char { Pending, Read, Skipped, Unreadable, Abandoned };

// One directory of the walk, from the moment its parent's reader found its name until the
// caller's thread has handed it on (and its subtree).
struct Node {
  Node(std::string n, Node* p) : name(std::move(n)), parent(p) {}
  std::string name;  // as on disk; empty for the root
  Node* parent;      // null for the root
  // Guarded by the walk's lock: whether a thread has begun to read it, and whether it is
  // read. The rest is written by the thread that reads the directory before it publishes
  // `state`, and read by the caller's thread after it saw `state` under that lock.
  bool taken = false;
  State state = State::Pending;
  FileIdentity identity;
  std::vector<std::unique_ptr<Node>> children;  // subdirectories in listing order
  std::uint64_t files = 0;                      // entries that are not subdirectories
  bool readFailed = false;                      // the listing ended in an error
  struct Examined {
    std::uint32_t nameOffset;  // into `names`, ended by '\0'
    unsigned char type;
    EntryFacts facts;
  };
  std::string names;
  std::vector<Examined> examined;
  std::vector<ListedFile> listed;
  // While subdirectories wait to be opened: the native path and, within the budget, the
  // open directory they are opened relative to. The last subdirectory to be opened lets
  // both go.
  std::string realPath;
  int fd = -1;
  bool ownsFd = false;
  std::atomic<std::size_t> waiting{0};

  // What this directory holds for the caller's thread until it is handed on.
  std::size_t readAhead() const { return 1 + examined.size() + listed.size(); }
};

// Frees a tree without recursion (a chain of thousands of levels would otherwise nest as
// many destructor calls) and closes the descriptors still kept.
void destroyTree(std::unique_ptr<Node> root) {
  std::vector<std::unique_ptr<Node>> pending;
  pending.push_back(std::move(root));
  while (!pending.empty()) {
    std::unique_ptr<Node> node = std::move(pending.back());
    pending.pop_back();
    if (!node) continue;
    if (node->ownsFd && node->fd >= 0) ::close(node->fd);
    for (auto& child : node->children) pending.push_back(std::move(child));
  }
}

// What one reading thread keeps from directory to directory: its chain of descriptors and
// the buffers a directory is read into. A read directory gets exact-size copies, so its
// memory is allocated once rather than grown entry by entry.
struct Reader {
  explicit Reader(std::size_t chainSize) : chain(chainSize) {}
  DirectoryChain chain;
  std::u32string folded;  // the masks' scratch
  std::vector<std::unique_ptr<Node>> children;
  std::string names;
  std::vector<Node::Examined> examined;
  std::vector<ListedFile> listed;

  void clear() {
    children.clear();
    names.clear();
    examined.clear();
    listed.clear();
  }
  void moveInto(Node& node) {
    node.children.reserve(children.size());
    for (auto& child : children) node.children.push_back(std::move(child));
    node.names = names;
    node.examined.assign(examined.begin(), examined.end());
    node.listed.reserve(listed.size());
    for (auto& file : listed) node.listed.push_back(std::move(file));
  }
};

// How the descriptors a walk may hold are shared: the readers (at most as many as asked),
// each reader's chain (plus the folder it reads), and the directories kept open for their
// subdirectories. All of them stay within a quarter of the process's limit of open files
// (maxOpen bounds the kept ones too), so 64 readers on a deep tree never run out: with a low
// limit the chains shrink first, then the readers become fewer (two at least).
struct DescriptorPlan {
  int threads;
  std::size_t chain;
  std::size_t held;
};

DescriptorPlan planDescriptors(std::size_t maxOpen, int threads) {
  DescriptorPlan plan{threads, kChainPerReader, maxOpen};
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return plan;
  const std::size_t quarter = static_cast<std::size_t>(limit.rlim_cur / 4);
  const auto readers = [&] { return static_cast<std::size_t>(plan.threads); };
  const std::size_t least = kLeastChain + 1;
  if (readers() * least > quarter)
    plan.threads = static_cast<int>(std::max<std::size_t>(2, quarter / least));
  // Readers take at most half the quarter while their chains can shrink, the rest is kept.
  plan.chain = std::clamp(quarter / (2 * readers()), least, kChainPerReader + 1) - 1;
  const std::size_t used = readers() * (plan.chain + 1);
  plan.held = std::min(maxOpen, quarter > used ? quarter - used : 0);
  return plan;
}

// The caller's thread reads nothing itself, so that no call on a mount that stops answering
// can hold it: it hands directories on in depth-first pre-order, pumps messages while it
// waits and watches the readers' calls (CallWatch.h). Threads are woken only when there is
// something for them: a worker when directories come while it is idle, the caller's thread
// when the directory it waits for is read.
class Walk {
 public:
  Walk(const WalkRoot& root, int threads, DirList& list, const WalkOptions& options)
      : rootInfo_(root),
        plan_(planDescriptors(options.maxOpen, threads)),
        threads_(plan_.threads),
        list_(list),
        options_(options),
        budget_(plan_.held),
        hung_(options.hung ? options.hung : std::make_shared<HungMounts>()),
        grows_(options.threadsChosen || !(options.threads >= 1 && options.threads <= 64)),
        growth_(threads_, grows_ && root.fillsBuffer) {}

  ~Walk() {
    stopWorkers();
    destroyTree(std::move(root_));
  }

  void run() {
    root_ = std::make_unique<Node>(std::string(), nullptr);
    root_->identity = rootInfo_.identity;
    tasks_.push_back(root_.get());
    // A number chosen from the storage starts small on a local file system and grows while
    // the walk reads from the disk (ReaderGrowth.h); a number asked for starts whole.
    for (int i = 0; i < growth_.initial(); ++i) startWorker();
    handOn();
    if (options_.readersStarted)
      *options_.readersStarted =
          std::max(*options_.readersStarted, static_cast<int>(workers_.size()));
  }

 private:
  struct Frame {
    Node* node;
    std::uint32_t index;
    std::string realPath;
    std::size_t next = 0;
  };

  bool stopRequested() const { return options_.stopRequested && *options_.stopRequested; }

  // One more reader. Only the caller's thread starts them, so only it touches the lists.
  void startWorker() {
    auto slot = std::make_shared<CallSlot>();
    slots_.push_back(slot);
    // The slot is the thread's own as much as the walk's: a reader left behind in a call
    // still ends its call with it after the walk has gone.
    workers_.emplace_back([this, slot] { work(slot.get()); });
  }

  // Ends the workers: those between calls are waited for (they stop at their next call), a
  // worker inside a call is left behind, so a blocked one never holds the walk up.
  void stopWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_.store(true);
    }
    workCv_.notify_all();
    // A reader inside a call on a mount that answers ends it at once: it is waited for. Only
    // one still inside its call after a short grace is left behind.
    const auto graceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (std::size_t i = 0; i < workers_.size(); ++i) {
      while (slots_[i]->inCall() && std::chrono::steady_clock::now() < graceEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (slots_[i]->abandon())
        workers_[i].detach();
      else
        workers_[i].join();
    }
    workers_.clear();
  }

  enum class Wait { Ready, Hung, Stopped };

  // Whether a reader is inside a call that has waited for the storage (ReaderGrowth.h).
  bool aReaderWaits() const {
    for (const auto& slot : slots_)
      if (slot->missed(ReaderGrowth::kSlowCall)) return true;
    return false;
  }

  // A call of a reader has missed its deadline: the mount counts as hung for the rest of the
  // search, and nothing more is read here.
  void watchCalls() {
    if (mountHung_) return;
    for (const auto& slot : slots_) {
      if (!slot->missed(options_.callDeadline)) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        mountHung_ = true;
        stop_.store(true);
      }
      workCv_.notify_all();
      hung_->markDevice(rootInfo_.identity.device);
      return;
    }
  }

  // The caller's thread: the tree in depth-first pre-order, each directory as soon as it is
  // read, exactly as the one-thread walk adds and shows it.
  void handOn() {
    const std::string rootDrivePath = list_.path(rootInfo_.index);
    switch (waitFor(root_.get(), [&] { return std::pair(rootDrivePath, rootInfo_.realPath); })) {
      case Wait::Stopped:
        return;
      case Wait::Hung:
        countHung();
        return;
      case Wait::Ready:
        break;
    }
    std::vector<Frame> stack;
    stack.push_back({root_.get(), rootInfo_.index, rootInfo_.realPath});
    show(*root_, rootInfo_.index, rootInfo_.realPath);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == top.node->children.size()) {
        // Every directory below has been handed on: the subtree is no longer needed. (On a
        // hung mount a worker may still be reading in it: then it goes with the walk, once
        // every worker has ended or been left behind.)
        if (!mountHung_) top.node->children.clear();
        stack.pop_back();
        continue;
      }
      Node* child = top.node->children[top.next++].get();
      const Wait wait = waitFor(child, [&] {
        return std::pair(list_.path(top.index) + child->name + '\\',
                         JoinNative(top.realPath, child->name));
      });
      if (wait == Wait::Stopped) return;
      if (wait == Wait::Hung) {
        countHung();
        continue;
      }
      if (child->state == State::Unreadable && options_.unreadableFolders)
        ++*options_.unreadableFolders;
      if (child->state != State::Read) {
        if (options_.progress) --options_.progress->counts.foldersFound;  // never to be read
        handedOn(child->readAhead());
        continue;
      }
      if (options_.pump) options_.pump->processMessages();
      if (stopRequested()) return;
      const std::uint32_t index = list_.addChild(top.index, child->name, child->identity);
      std::string realPath = JoinNative(top.realPath, child->name);
      stack.push_back({child, index, std::move(realPath)});
      show(*child, index, stack.back().realPath);
    }
  }

  // A folder of the hung mount that will not be read: unreadable, and never to be read.
  void countHung() {
    if (options_.unreadableFolders) ++*options_.unreadableFolders;
    if (options_.progress) --options_.progress->counts.foldersFound;
  }

  // Until `node` is read or skipped: sleeps until it is read, pumping messages every
  // kPumpInterval and watching the readers' calls meanwhile; after nameWaitAfter it names
  // the folder (`paths` gives its drive-letter and native paths) to the progress. Hung once
  // the mount is hung and `node` is not read (it will not be), Stopped after a stop request.
  template <class Paths>
  Wait waitFor(Node* node, const Paths& paths) {
    const auto start = std::chrono::steady_clock::now();
    auto lastPump = start;
    bool named = false;
    bool allBusy = false;  // every reader is reading and more is waiting to be read
    Wait result = Wait::Ready;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (node->state != State::Pending) break;
        if (mountHung_) {
          result = Wait::Hung;
          break;
        }
        callerWaitsFor_ = node;
        // A worker held back by the read-ahead still takes the folder waited for.
        if (!node->taken) workCv_.notify_all();
        doneCv_.wait_for(lock, kCallerSlice, [&] { return node->state != State::Pending; });
        callerWaitsFor_ = nullptr;
        if (node->state != State::Pending) break;
        allBusy = idle_ == 0 && !tasks_.empty() && !stop_.load();
      }
      if (allBusy)
        for (int more = growth_.more(static_cast<int>(workers_.size()), aReaderWaits()); more > 0;
             --more)
          startWorker();
      const auto now = std::chrono::steady_clock::now();
      if (now - lastPump < kPumpInterval) continue;
      lastPump = now;
      if (options_.pump) options_.pump->processMessages();
      if (stopRequested()) {
        result = Wait::Stopped;
        break;
      }
      watchCalls();
      if (!named && options_.progress &&
          std::chrono::steady_clock::now() - start >= options_.nameWaitAfter) {
        named = true;
        const auto [drivePath, realPath] = paths();
        options_.progress->waitingFor(drivePath, realPath);
      }
    }
    if (named) options_.progress->waitingFor({}, {});
    return result;
  }

  // The newest directory nobody has taken yet, or null; under the lock.
  Node* takeTask() {
    if (tasks_.empty()) return nullptr;
    Node* node = tasks_.back();
    tasks_.pop_back();
    return node;
  }

  // Takes `node` off the stack, where a worker is about to read it out of turn; under the
  // lock. It stands near the top: what lies above it was found after it.
  void untask(Node* node) {
    for (auto it = tasks_.rbegin(); it != tasks_.rend(); ++it) {
      if (*it == node) {
        tasks_.erase(std::next(it).base());
        return;
      }
    }
  }

  // Makes a read directory and its subdirectories known, waking only who waits for them.
  void publish(Node& node, State state) {
    bool wakeCaller = false;
    std::size_t wakeWorkers = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Children in reverse, so the first is taken next: the reads stay near the order in
      // which the caller's thread hands directories on.
      for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
        tasks_.push_back(it->get());
      readAhead_.fetch_add(node.readAhead(), std::memory_order_relaxed);
      node.state = state;
      // The caller's thread looks again every kCallerSlice anyway; it is woken at once only
      // when nothing else is left to read meanwhile, so a fast walk does not pay a wake-up
      // for every folder.
      wakeCaller = callerWaitsFor_ == &node && (tasks_.empty() || heldBack_.load());
      wakeWorkers = std::min(idle_, node.children.size());
    }
    if (wakeCaller) doneCv_.notify_one();
    for (std::size_t i = 0; i < wakeWorkers; ++i) workCv_.notify_one();
  }

  // `count` of the read-ahead was handed on (or skipped). Workers held back by the read-ahead
  // go on once half of it has been handed on. (Sequentially consistent, with the worker's
  // side in work(): either the worker sees the smaller read-ahead or this sees that a worker
  // is held back.)
  void handedOn(std::size_t count) {
    const std::size_t left = readAhead_.fetch_sub(count) - count;
    if (2 * left < options_.readAheadLimit && heldBack_.load()) {
      std::lock_guard<std::mutex> lock(mutex_);
      heldBack_.store(false);
      workCv_.notify_all();
    }
  }

  // Hands a read directory's entries on, in listing order, and frees them.
  void show(Node& node, std::uint32_t index, const std::string& realPath) {
    if (WalkVisitor* visitor = options_.visitor) {
      visitor->directory(index);
      for (const Node::Examined& e : node.examined)
        visitor->file(index, node.names.data() + e.nameOffset, e.type, e.facts);
    }
    if (options_.listed) {
      for (ListedFile& f : node.listed) {
        f.dir = index;
        options_.listed->push_back(std::move(f));
      }
    }
    if (node.readFailed && options_.unreadableFolders) ++*options_.unreadableFolders;
    const std::size_t handed = node.readAhead();
    std::vector<Node::Examined>().swap(node.examined);
    std::string().swap(node.names);
    std::vector<ListedFile>().swap(node.listed);
    handedOn(handed);
    if (options_.progress) {
      WalkCounts& counts = options_.progress->counts;
      ++counts.foldersDone;
      counts.foldersFound += node.children.size();
      counts.filesFound += node.files;
      options_.progress->folderWalked(counts, realPath);
    }
  }

  // A worker: takes directories until the walk ends or stops, or until it is left behind in
  // a call; then it touches nothing of the walk any more.
  void work(CallSlot* slot) {
    ScopedCallSlot current(slot);
    // A link whose target does not answer is given up before the walk would count its own
    // mount as hung (LinkTarget.h).
    ScopedLinkDeadline links(options_.callDeadline / 2);
    Reader reader(plan_.chain);
    for (;;) {
      Node* task = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
          if (stop_.load()) return;
          if (callerWaitsFor_ && !callerWaitsFor_->taken) {
            task = callerWaitsFor_;
            untask(task);
            break;
          }
          if (readAhead_.load() < options_.readAheadLimit) {
            if ((task = takeTask())) break;
          } else {
            heldBack_.store(true);
            if (readAhead_.load() < options_.readAheadLimit) continue;
          }
          ++idle_;
          workCv_.wait(lock);
          --idle_;
        }
        task->taken = true;
      }
      const State state = read(*task, reader);
      if (state == State::Abandoned) return;
      publish(*task, state);
    }
  }

  // Opens `node` relative to its parent: through the parent's kept descriptor, or through
  // the worker's own chain from the parent's path and identity. Fills `status`; -1 when it
  // cannot be opened, and then `unreadable` tells whether a folder stands there that could
  // not be opened (see StillAFolder). `owned` tells whether the caller must close the
  // descriptor.
  int open(Node& node, DirectoryChain& chain, const std::string& realPath, FolderStatus& status,
           bool& owned, bool& unreadable) {
    Node& parent = *node.parent;
    owned = parent.fd >= 0;
    unreadable = false;
    if (!owned)
      return chain.openChild(parent.realPath, parent.identity, node.name, realPath, status,
                             &unreadable);
    const int fd = WatchedCall([&] { return openat(parent.fd, node.name.c_str(), kDirFlags); }, -1);
    if (CallAbandoned()) {
      if (fd >= 0) ::close(fd);
      return -1;
    }
    if (fd < 0) {
      unreadable = StillAFolder(parent.fd, node.name.c_str(), errno, status);
      return -1;
    }
    if (!ReadFolderStatus(fd, status)) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // The parent has one subdirectory fewer to open; the last lets go of its path and
  // descriptor.
  void opened(Node& parent) {
    if (parent.waiting.fetch_sub(1) != 1) return;
    std::string().swap(parent.realPath);
    if (parent.ownsFd && parent.fd >= 0) {
      ::close(parent.fd);
      held_.fetch_sub(1);
    }
    parent.fd = -1;
    parent.ownsFd = false;
  }

  // Reads `node`: Read; Unreadable when it is a folder that cannot be opened; or Skipped when
  // it is gone, lies on another device or in another mount, is one of the root's
  // subdirectories to leave out or (for a walk of own folders) belongs to someone else. The
  // caller publishes the state. Abandoned when the reader was left behind in a call: then
  // neither `node` nor anything else of the walk has been touched since.
  State read(Node& node, Reader& reader) {
    int fd = rootInfo_.fd;
    bool owned = false;
    std::string realPath;
    if (!node.parent) {
      realPath = rootInfo_.realPath;
    } else if (!node.parent->parent && options_.skipBelowRoot &&
               options_.skipBelowRoot(node.name)) {
      opened(*node.parent);
      return State::Skipped;
    } else {
      realPath = JoinNative(node.parent->realPath, node.name);
      FolderStatus status;
      bool unreadable = false;
      fd = open(node, reader.chain, realPath, status, owned, unreadable);
      if (CallAbandoned()) {
        if (fd >= 0 && owned) ::close(fd);
        return State::Abandoned;
      }
      opened(*node.parent);
      if (fd < 0)
        return unreadable && !LeftOutByRule(options_, rootInfo_, realPath, status)
                   ? State::Unreadable
                   : State::Skipped;
      if (stop_.load(std::memory_order_relaxed) ||
          LeftOutByRule(options_, rootInfo_, realPath, status)) {
        if (owned) ::close(fd);
        return State::Skipped;
      }
      node.identity = status.identity;
    }

    ListedFile file;
    reader.clear();
    bool readFailed = false;
    const std::uint64_t files = ReadWalkEntries(
        fd, options_, rootInfo_.fillsBuffer, reader.folded, file,
        [&](const char* name) { reader.children.push_back(std::make_unique<Node>(name, &node)); },
        [&](const ListedFile& found) { reader.listed.push_back(found); },
        [&](const char* name, unsigned char type, const EntryFacts& facts) {
          reader.examined.push_back({static_cast<std::uint32_t>(reader.names.size()), type, facts});
          reader.names.append(name).push_back('\0');
        },
        readFailed, &stop_);
    if (CallAbandoned()) {
      if (owned) ::close(fd);
      return State::Abandoned;
    }
    node.files = files;
    node.readFailed = readFailed;
    reader.moveInto(node);

    if (node.children.empty()) {
      if (owned) ::close(fd);
      return State::Read;
    }
    node.waiting.store(node.children.size());
    node.realPath = std::move(realPath);
    if (!node.parent) {
      node.fd = fd;  // the root stays the caller's
    } else if (owned && held_.fetch_add(1) < budget_) {
      node.fd = fd;
      node.ownsFd = true;
    } else {
      if (owned) {
        held_.fetch_sub(1);
        ::close(fd);
      }
    }
    return State::Read;
  }

  const WalkRoot& rootInfo_;
  const DescriptorPlan plan_;
  const int threads_;
  DirList& list_;
  const WalkOptions& options_;
  const std::size_t budget_;

  std::unique_ptr<Node> root_;
  std::mutex mutex_;
  std::condition_variable workCv_;  // directories came, the read-ahead shrank, or stop
  std::condition_variable doneCv_;  // the directory the caller's thread waits for was read
  std::vector<Node*> tasks_;        // found and not yet read; some may be taken already
  std::size_t idle_ = 0;            // workers waiting on workCv_
  Node* callerWaitsFor_ = nullptr;
  std::atomic<std::size_t> readAhead_{0};  // see WalkOptions::readAheadLimit
  std::atomic<bool> heldBack_{false};      // a worker waits for the read-ahead to shrink
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> held_{0};  // kept descriptors of directories
  std::vector<std::thread> workers_;
  std::vector<std::shared_ptr<CallSlot>> slots_;  // one for each worker, in the same order
  const std::shared_ptr<HungMounts> hung_;
  const bool grows_;  // the number of readers was chosen, not asked for
  ReaderGrowth growth_;
  bool mountHung_ = false;  // a call missed its deadline; guarded by mutex_
};

}  // namespace

void WalkInParallel(const WalkRoot& root, int threads, DirList& list, const WalkOptions& options) {
  Walk walk(root, threads, list, options);
  walk.run();
}

}  // namespace cleaner
