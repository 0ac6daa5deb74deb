#include "cleaner/ParallelWalk.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cleaner/DrivePathMap.h"
#include "cleaner/WalkEntries.h"

namespace cleaner {
namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Descriptors each worker's own chain may hold for reaching a parent whose descriptor was not
// kept open.
constexpr std::size_t kChainPerWorker = 4;
// How long the caller's thread waits for a directory before it pumps messages again.
constexpr auto kPumpInterval = std::chrono::milliseconds(20);

enum class State : unsigned char { Pending, Read, Skipped };

// One directory of the walk, from the moment its parent's worker found its name until the
// caller's thread has handed it on (and its subtree).
struct Node {
  Node(std::string n, Node* p) : name(std::move(n)), parent(p) {}
  std::string name;  // as on disk; empty for the root
  Node* parent;      // null for the root
  // Written by the worker that reads the directory before it publishes `state` under the
  // walk's lock; read by the caller's thread after it saw `state` under that lock.
  State state = State::Pending;
  FileIdentity identity;
  std::vector<std::unique_ptr<Node>> children;  // subdirectories in listing order
  std::uint64_t files = 0;                      // entries that are not subdirectories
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
  std::shared_ptr<const std::string> realPath;
  int fd = -1;
  bool ownsFd = false;
  std::atomic<std::size_t> waiting{0};
};

struct Task {
  Node* node;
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

std::size_t heldBudget(std::size_t maxOpen, int threads) {
  std::size_t budget = maxOpen;
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::size_t quarter = static_cast<std::size_t>(limit.rlim_cur / 4);
    const std::size_t perWorker = static_cast<std::size_t>(threads) * (kChainPerWorker + 1);
    budget = std::min(budget, quarter > perWorker ? quarter - perWorker : 0);
  }
  return budget;
}

class Walk {
 public:
  Walk(const WalkRoot& root, int threads, DirList& list, const WalkOptions& options)
      : rootInfo_(root),
        threads_(threads),
        list_(list),
        options_(options),
        budget_(heldBudget(options.maxOpen, threads)) {}

  ~Walk() {
    stopWorkers();
    destroyTree(std::move(root_));
  }

  void run() {
    root_ = std::make_unique<Node>(std::string(), nullptr);
    root_->identity = rootInfo_.identity;
    tasks_.push_back({root_.get()});
    for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { work(); });
    handOn();
  }

 private:
  struct Frame {
    Node* node;
    std::uint32_t index;
    std::string realPath;
    std::size_t next = 0;
  };

  bool stopRequested() const { return options_.stopRequested && *options_.stopRequested; }

  void stopWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_.store(true);
    }
    workCv_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
  }

  // The caller's thread: the tree in depth-first pre-order, each directory as soon as it is
  // read, exactly as the one-thread walk adds and shows it.
  void handOn() {
    if (!waitFor(root_.get())) return;
    std::vector<Frame> stack;
    stack.push_back({root_.get(), rootInfo_.index, rootInfo_.realPath});
    show(*root_, rootInfo_.index, rootInfo_.realPath);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == top.node->children.size()) {
        // Every directory below has been handed on: the subtree is no longer needed.
        top.node->children.clear();
        stack.pop_back();
        continue;
      }
      Node* child = top.node->children[top.next++].get();
      if (!waitFor(child)) return;
      if (child->state == State::Skipped) {
        if (options_.progress) --options_.progress->counts.foldersFound;  // never to be read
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

  // Waits until `node` is read or skipped, pumping messages meanwhile; false after a stop.
  bool waitFor(Node* node) {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (doneCv_.wait_for(lock, kPumpInterval, [&] { return node->state != State::Pending; }))
          return true;
      }
      if (options_.pump) options_.pump->processMessages();
      if (stopRequested()) return false;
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
    std::vector<Node::Examined>().swap(node.examined);
    std::string().swap(node.names);
    std::vector<ListedFile>().swap(node.listed);
    if (options_.progress) {
      WalkCounts& counts = options_.progress->counts;
      ++counts.foldersDone;
      counts.foldersFound += node.children.size();
      counts.filesFound += node.files;
      options_.progress->folderWalked(counts, realPath);
    }
  }

  // A worker: takes directories until the tree is done or the walk stops.
  void work() {
    DirectoryChain chain(kChainPerWorker);
    std::u32string scratch;
    for (;;) {
      Task task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        workCv_.wait(lock, [&] { return stop_.load() || !tasks_.empty() || active_ == 0; });
        if (stop_.load() || tasks_.empty()) return;  // stopped, or nothing left anywhere
        task = tasks_.back();
        tasks_.pop_back();
        ++active_;
      }
      const State state = read(*task.node, chain, scratch);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Children in reverse, so the first is taken next: the read stays near the order
        // in which the caller's thread hands directories on.
        for (auto it = task.node->children.rbegin(); it != task.node->children.rend(); ++it)
          tasks_.push_back({it->get()});
        --active_;
        task.node->state = state;
      }
      workCv_.notify_all();
      doneCv_.notify_one();
    }
  }

  // Opens `node` relative to its parent: through the parent's kept descriptor, or through
  // the worker's own chain from the parent's path and identity. Fills `st`; -1 when it
  // cannot be opened. `owned` tells whether the caller must close the descriptor.
  int open(Node& node, DirectoryChain& chain, const std::string& realPath, struct stat& st,
           bool& owned) {
    Node& parent = *node.parent;
    owned = parent.fd >= 0;
    int fd = owned ? openat(parent.fd, node.name.c_str(), kDirFlags)
                   : chain.openChild(*parent.realPath, parent.identity, node.name, realPath, st);
    if (fd < 0) return -1;
    if (owned && fstat(fd, &st) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // The parent has one subdirectory fewer to open; the last lets go of its path and
  // descriptor.
  void opened(Node& parent) {
    if (parent.waiting.fetch_sub(1) != 1) return;
    parent.realPath.reset();
    if (parent.ownsFd && parent.fd >= 0) {
      ::close(parent.fd);
      held_.fetch_sub(1);
    }
    parent.fd = -1;
    parent.ownsFd = false;
  }

  // Reads `node`: Read, or Skipped when it cannot be opened, lies on another device, is one of
  // the root's subdirectories to leave out or (for a walk of own folders) belongs to someone
  // else. The caller publishes the state.
  State read(Node& node, DirectoryChain& chain, std::u32string& scratch) {
    int fd = rootInfo_.fd;
    bool owned = false;
    std::shared_ptr<const std::string> realPath;
    if (!node.parent) {
      realPath = std::make_shared<const std::string>(rootInfo_.realPath);
    } else if (!node.parent->parent && options_.skipBelowRoot &&
               options_.skipBelowRoot(node.name)) {
      opened(*node.parent);
      return State::Skipped;
    } else {
      realPath = std::make_shared<const std::string>(JoinNative(*node.parent->realPath, node.name));
      struct stat st;
      fd = open(node, chain, *realPath, st, owned);
      opened(*node.parent);
      const auto device = static_cast<std::uint64_t>(st.st_dev);
      if (fd < 0 || stop_.load(std::memory_order_relaxed) ||
          (options_.deviceOf ? options_.deviceOf(*realPath, device) : device) != rootInfo_.device ||
          (options_.ownedOnly && st.st_uid != options_.owner)) {
        if (owned) ::close(fd);
        return State::Skipped;
      }
      node.identity = {device, static_cast<std::uint64_t>(st.st_ino)};
    }

    ListedFile file;
    node.files = ReadWalkEntries(
        fd, options_, scratch, file,
        [&](const char* name) { node.children.push_back(std::make_unique<Node>(name, &node)); },
        [&](const ListedFile& found) { node.listed.push_back(found); },
        [&](const char* name, unsigned char type, const EntryFacts& facts) {
          node.examined.push_back({static_cast<std::uint32_t>(node.names.size()), type, facts});
          node.names.append(name).push_back('\0');
        },
        &stop_);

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
  const int threads_;
  DirList& list_;
  const WalkOptions& options_;
  const std::size_t budget_;

  std::unique_ptr<Node> root_;
  std::mutex mutex_;
  std::condition_variable workCv_;  // tasks came, the tree is done, or stop
  std::condition_variable doneCv_;  // a directory was read or skipped
  std::vector<Task> tasks_;
  int active_ = 0;  // workers reading a directory now
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> held_{0};  // kept descriptors of directories
  std::vector<std::thread> workers_;
};

}  // namespace

void WalkInParallel(const WalkRoot& root, int threads, DirList& list, const WalkOptions& options) {
  Walk walk(root, threads, list, options);
  walk.run();
}

}  // namespace cleaner
