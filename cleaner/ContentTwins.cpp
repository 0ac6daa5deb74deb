#include "cleaner/ContentTwins.h"

#include <fcntl.h>
// The plain SHA-256 functions of libcrypto: the same digest as through EVP, without the
// provider machinery that costs a megabyte and a half of memory on first use.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

#include "cleaner/DirectoryChain.h"
#include "cleaner/UniqueFd.h"
#include "cleaner/WatchedReaders.h"

namespace cleaner {
namespace {

constexpr std::uint64_t kHead = 4096;      // the first stage after the length reads this much
constexpr std::size_t kChunk = 64 * 1024;  // at most one read; a stop is seen between reads
// Sets of up to this many files are compared byte by byte, their files open at once; larger
// ones (many copies of one small file, typically) are hashed file by file.
constexpr std::size_t kCompareAtOnce = 16;
constexpr std::size_t kCompareBuffer = 512 * 1024;  // a comparing thread's buffers together

using Verdict = std::array<unsigned char, 32>;

enum class Status : std::uint8_t { Unread, Ok, Gone, Changed };

// The change time a stage saw when it opened a file; a later stage must see the same.
struct Stamp {
  bool seen = false;
  std::int64_t sec = 0;
  std::int64_t nsec = 0;
};

// What the hashing stages keep of a file of a large set.
struct Hashed {
  Verdict digest{};
  Stamp stamp;
};

// One file of a group being split: its record and the verdict of the last stage that read
// it. Members of one set with equal verdicts are twins so far: after a byte-by-byte
// comparison the verdict is the position of the first member the file equals; a hashed
// file's verdict is its digest (in the hashing stages' list, at `hash`).
struct Member {
  std::uint32_t record = 0;
  std::uint32_t verdict = 0;
  std::uint32_t hash = 0;
  Status status = Status::Unread;
};

// Sets of members (positions into the member list) that may still be twins, one after
// another: set s is items[begin(s) .. ends[s]).
struct Sets {
  std::vector<std::uint32_t> items;
  std::vector<std::uint32_t> ends;
  std::size_t size() const { return ends.size(); }
  std::size_t begin(std::size_t s) const { return s == 0 ? 0 : ends[s - 1]; }
  std::size_t count(std::size_t s) const { return ends[s] - begin(s); }
  void close() { ends.push_back(static_cast<std::uint32_t>(items.size())); }
  void add(const std::uint32_t* first, std::size_t n) {
    items.insert(items.end(), first, first + n);
    close();
  }
};

// A buffer whose pages are touched only when used.
std::unique_ptr<unsigned char[]> Buffer(std::size_t size) {
  return std::unique_ptr<unsigned char[]>(new unsigned char[size]);
}

// Opens member `m`'s file relative to `dirFd` and checks it on the descriptor before a byte
// is read: a regular file with the row's identity and length (and the change time an earlier
// stage saw). On failure sets the status and returns no descriptor.
// After a call abandoned (see WatchedReaders.h) it touches nothing and returns no descriptor.
UniqueFd OpenChecked(int dirFd, const char* name, const FoundFile& row, Member& m,
                     struct stat& before, Stamp& stamp) {
  if (dirFd < 0) {
    if (!CallAbandoned()) m.status = Status::Gone;
    return {};
  }
  UniqueFd fd(WatchedCall(
      [&] {
        return openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      },
      -1));
  if (!fd || WatchedCall([&] { return fstat(fd.get(), &before); }, -1) != 0) {
    if (!CallAbandoned()) m.status = Status::Gone;
    return {};
  }
  if (!S_ISREG(before.st_mode) || before.st_dev != row.identity.device ||
      before.st_ino != row.identity.inode) {
    m.status = Status::Gone;
    return {};
  }
  if (before.st_size != row.size || (stamp.seen && (before.st_ctim.tv_sec != stamp.sec ||
                                                    before.st_ctim.tv_nsec != stamp.nsec))) {
    m.status = Status::Changed;
    return {};
  }
  stamp = {true, before.st_ctim.tv_sec, before.st_ctim.tv_nsec};
  return fd;
}

// Whether the open file still has the length and change time it had when opened.
bool Unchanged(int fd, const struct stat& before) {
  struct stat after;
  return WatchedCall([&] { return fstat(fd, &after); }, -1) == 0 &&
         after.st_size == before.st_size && after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
         after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
}

// Reads exactly `length` bytes; false when the file ends first or cannot be read.
bool ReadFully(int fd, unsigned char* into, std::size_t length) {
  while (length > 0) {
    const ssize_t n = WatchedCall([&] { return ::read(fd, into, length); }, ssize_t{-1});
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// What one reading thread keeps: its folders (opened again as the walk saw them), its
// hashing context and its buffers, made when first needed. Its calls keep the thread's
// deadline; after one is abandoned it returns touching nothing but its own.
class Worker {
 public:
  explicit Worker(ReaderContext& reader) : reader_(reader) {}
  ~Worker() {}
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // The folder `dir` open, through chain `slot`; -1 when it is no longer the one the walk
  // saw. A set's first file goes through one chain, the others through the other: the
  // copies of a folder tree then each keep their own chain, which moves on only by a folder.
  int folder(const DirList& dirs, std::uint32_t dir, std::size_t slot = 0) {
    Chain& c = chains_[slot];
    if (dir != c.dir || !c.opened) {
      c.dir = dir;
      c.opened = true;
      const FileIdentity identity = dirs.identity(dir);
      c.fd = c.chain.open(dirs.realPath(dir), &identity);
    }
    return c.fd;
  }

  // Hashes the first `length` bytes of member `m`'s file into its verdict.
  void hash(const DirList& dirs, const TwinFiles& files, const FoundFile& row, Member& m, Hashed& h,
            std::uint64_t length, const ContentOptions& options,
            std::atomic<std::uint64_t>& bytes) {
    const std::atomic<bool>& stop = reader_.stop;
    if (onHungDevice(row)) return;
    const TwinRecord& record = files.records[m.record];
    name_.assign(files.name(record));
    struct stat before;
    UniqueFd fd = OpenChecked(folder(dirs, record.dir), name_.c_str(), row, m, before, h.stamp);
    if (!fd) return;
    if (options.beforeRead) options.beforeRead(name_);
    if (CallAbandoned()) return;  // the hook may make calls of its own
    if (length > kHead) posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    if (!hashBuffer_) hashBuffer_ = Buffer(kChunk);
    SHA256_CTX ctx;
    SHA256_Init(&ctx);
    for (std::uint64_t left = length; left > 0;) {
      if (stop.load(std::memory_order_relaxed)) {
        m.status = Status::Gone;
        return;
      }
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kChunk));
      if (!ReadFully(fd.get(), hashBuffer_.get(), n)) {
        if (!CallAbandoned()) m.status = Status::Changed;  // shorter than it was
        return;
      }
      SHA256_Update(&ctx, hashBuffer_.get(), n);
      left -= n;
      bytes.fetch_add(n, std::memory_order_relaxed);
    }
    if (!Unchanged(fd.get(), before)) {
      if (!CallAbandoned()) m.status = Status::Changed;
      return;
    }
    SHA256_Final(h.digest.data(), &ctx);
    m.status = Status::Ok;
  }

  // Compares the files of one set (n <= kCompareAtOnce, all of one length) byte by byte,
  // all open at once, chunk after chunk: first the first 4 KiB, then the rest. A file equal
  // to no other stops being read. A file read to its end unchanged gets as verdict the
  // position of the first member it equals.
  void compare(const DirList& dirs, const TwinFiles& files, const TwinFacts& facts,
               std::vector<Member>& members, const std::uint32_t* set, std::size_t n,
               const ContentOptions& options, std::atomic<std::uint64_t>& bytes) {
    const std::atomic<bool>& stop = reader_.stop;
    open_.clear();
    for (std::size_t i = 0; i < n; ++i) {
      Member& m = members[set[i]];
      if (onHungDevice(facts.rows[m.record])) continue;
      const TwinRecord& record = files.records[m.record];
      name_.assign(files.name(record));
      Open o;
      Stamp stamp;
      o.fd = OpenChecked(folder(dirs, record.dir, i == 0 ? 0 : 1), name_.c_str(),
                         facts.rows[m.record], m, o.before, stamp);
      if (CallAbandoned()) return;
      if (!o.fd) continue;
      if (options.beforeRead) options.beforeRead(name_);
      if (CallAbandoned()) return;  // the hook may make calls of its own
      o.position = set[i];
      open_.push_back(std::move(o));
    }
    if (open_.size() < 2) return;
    if (!compareBuffer_) compareBuffer_ = Buffer(kCompareBuffer);
    const std::uint64_t size = static_cast<std::uint64_t>(facts.rows[members[set[0]].record].size);
    const std::size_t room = std::min(kChunk, kCompareBuffer / open_.size());
    auto chunk = [&](std::size_t i) { return compareBuffer_.get() + i * room; };
    if (size > kHead)
      for (Open& o : open_) posix_fadvise(o.fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    std::size_t alive = open_.size();
    for (std::uint64_t offset = 0; offset < size && alive >= 2;) {
      if (stop.load(std::memory_order_relaxed)) return;
      const std::size_t length = static_cast<std::size_t>(
          std::min<std::uint64_t>(offset == 0 ? kHead : room, size - offset));
      for (std::size_t i = 0; i < open_.size(); ++i) {
        Open& o = open_[i];
        if (!o.alive) continue;
        if (ReadFully(o.fd.get(), chunk(i), length)) {
          bytes.fetch_add(length, std::memory_order_relaxed);
          continue;
        }
        if (CallAbandoned()) return;
        members[o.position].status = Status::Changed;  // shorter than it was
        o.alive = false;
        o.shorter = true;
      }
      // Each file joins the first earlier file that was alike so far and is equal now.
      for (std::size_t i = 0; i < open_.size(); ++i) {
        Open& o = open_[i];
        if (!o.alive) continue;
        std::size_t like = i;
        for (std::size_t j = 0; j < i && like == i; ++j)
          if (open_[j].alive && open_[j].like == o.like && open_[j].next == j &&
              std::memcmp(chunk(j), chunk(i), length) == 0)
            like = j;
        o.next = like;
      }
      alive = 0;
      for (Open& o : open_)
        if (o.alive) o.like = o.next;
      // A file equal to no other is no twin.
      for (std::size_t i = 0; i < open_.size(); ++i) {
        if (!open_[i].alive) continue;
        bool alone = true;
        for (std::size_t j = 0; j < open_.size() && alone; ++j)
          if (j != i && open_[j].alive && open_[j].like == open_[i].like) alone = false;
        if (alone)
          open_[i].lonely = true;
        else
          ++alive;
      }
      for (Open& o : open_)
        if (o.lonely) o.alive = false;
      offset += length;
    }
    // Every file read is checked, also one that ended up equal to no other: a change while
    // it was read may be what set it apart, and such a file is named as changed.
    for (Open& o : open_) {
      Member& m = members[o.position];
      if (o.shorter) continue;  // named as changed already
      const bool unchanged = Unchanged(o.fd.get(), o.before);
      if (CallAbandoned()) return;
      if (!unchanged) {
        m.status = Status::Changed;
        continue;
      }
      if (!o.alive || alive < 2) continue;
      m.status = Status::Ok;
      m.verdict = open_[o.like].position;
    }
  }

 private:
  // Names the row's device to the watcher; true when it is hung (the file is left unread).
  bool onHungDevice(const FoundFile& row) {
    reader_.lane.device.store(row.identity.device, std::memory_order_relaxed);
    return reader_.hung.holds(row.identity.device);
  }

  struct Open {
    UniqueFd fd;
    struct stat before {};
    std::uint32_t position = 0;
    std::size_t like = 0;  // the first file (index in open_) equal to this one so far
    std::size_t next = 0;  // the same after the latest chunk
    bool alive = true;
    bool lonely = false;
    bool shorter = false;  // it ended before its length
  };

  struct Chain {
    DirectoryChain chain{16};
    std::uint32_t dir = 0;
    bool opened = false;
    int fd = -1;
  };
  ReaderContext& reader_;
  Chain chains_[2];
  std::string name_;
  std::unique_ptr<unsigned char[]> hashBuffer_;
  std::unique_ptr<unsigned char[]> compareBuffer_;
  std::vector<Open> open_;
};

// Runs work(k, worker) for k in [0, count) on `options.threads` threads, each call under the
// deadline (WatchedReaders.h), while this thread reports progress at every tick. `hung`: the
// devices hung, before and after. False when stopped.
template <class Work>
bool RunReaders(std::size_t count, const ContentOptions& options, std::atomic<std::uint64_t>& bytes,
                std::uint64_t planned, std::atomic<bool>& stop, std::vector<std::uint64_t>& hung,
                Work&& work) {
  if (count == 0) return true;
  std::atomic<std::size_t> next{0};
  const std::size_t readers =
      std::min<std::size_t>(static_cast<std::size_t>(std::clamp(options.threads, 1, 64)), count);
  WatchedReading reading;
  reading.deadline = options.callDeadline;
  reading.hungBefore = hung;
  reading.tick = [&](std::size_t) { return !options.tick || options.tick(bytes.load(), planned); };
  const WatchedOutcome outcome = RunWatchedReaders(
      std::vector<std::size_t>(readers, 0), reading, [&](std::size_t, ReaderContext& reader) {
        Worker worker(reader);
        // `resume` is 1 + the item being worked on: a reader put in the place of one left
        // behind does that item again first, now without the files of the hung device.
        std::size_t again = reader.lane.resume.load(std::memory_order_relaxed);
        for (std::size_t k;
             !reader.stop.load(std::memory_order_relaxed) &&
             (k = again ? again - 1 : next.fetch_add(1, std::memory_order_relaxed)) < count;) {
          again = 0;
          reader.lane.resume.store(k + 1, std::memory_order_relaxed);
          work(k, worker);
          if (CallAbandoned()) return;
          reader.lane.resume.store(0, std::memory_order_relaxed);
        }
      });
  hung = outcome.hung;
  if (outcome.stopped) stop = true;
  if (!stop && options.tick && !options.tick(bytes.load(), planned)) stop = true;
  return !stop;
}

// Hashes the first `length(row)` bytes of every member of `sets`, in folder order.
template <class Length>
bool HashAll(const DirList& dirs, const TwinFiles& files, const TwinFacts& facts,
             std::vector<Member>& members, std::vector<Hashed>& hashed, const Sets& sets,
             Length&& length, const ContentOptions& options, std::atomic<std::uint64_t>& bytes,
             std::uint64_t& planned, std::atomic<bool>& stop, std::vector<std::uint64_t>& hung) {
  std::vector<std::uint32_t> order = sets.items;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t da = files.records[members[a].record].dir;
    const std::uint32_t db = files.records[members[b].record].dir;
    return da != db ? da < db : a < b;
  });
  // A member is a twin of this stage only if this stage reads it: one left unread (its
  // device hung, its call abandoned) must not keep the verdict of the stage before.
  for (std::uint32_t p : order) {
    members[p].status = Status::Unread;
    planned += length(facts.rows[members[p].record]);
  }
  return RunReaders(order.size(), options, bytes, planned, stop, hung,
                    [&](std::size_t k, Worker& worker) {
                      Member& m = members[order[k]];
                      const FoundFile& row = facts.rows[m.record];
                      worker.hash(dirs, files, row, m, hashed[m.hash], length(row), options, bytes);
                    });
}

// Splits each set into the sets of two or more members read fine with equal verdicts, in
// the order of their first members; `settled(position)` says whether such a set is settled
// (it goes to `done`) or needs another stage (it is returned).
template <class Key, class Settled>
Sets SplitByVerdict(const std::vector<Member>& members, const Sets& sets, Key&& key, Sets& done,
                    Settled&& settled) {
  Sets next;
  std::vector<std::uint32_t> ok;
  std::vector<std::pair<std::size_t, std::size_t>> parts;  // [begin, end) in `ok`
  for (std::size_t s = 0; s < sets.size(); ++s) {
    ok.clear();
    for (std::size_t i = sets.begin(s); i < sets.ends[s]; ++i)
      if (members[sets.items[i]].status == Status::Ok) ok.push_back(sets.items[i]);
    std::sort(ok.begin(), ok.end(), [&](std::uint32_t a, std::uint32_t b) {
      return key(a) != key(b) ? key(a) < key(b) : a < b;
    });
    parts.clear();
    for (std::size_t b = 0; b < ok.size();) {
      std::size_t e = b + 1;
      while (e < ok.size() && key(ok[e]) == key(ok[b])) ++e;
      if (e - b >= 2) parts.push_back({b, e});
      b = e;
    }
    std::sort(parts.begin(), parts.end(),
              [&](const auto& x, const auto& y) { return ok[x.first] < ok[y.first]; });
    for (const auto& [b, e] : parts) (settled(ok[b]) ? done : next).add(ok.data() + b, e - b);
  }
  return next;
}

}  // namespace

ContentSplit SplitByContent(const DirList& dirs, const TwinFiles& files, const TwinFacts& facts,
                            const TwinGroupList& groups, const ContentOptions& options) {
  ContentSplit result;
  // The sets of the length stage: regular files, not empty, one member per inode. Small sets
  // are compared byte by byte, large ones hashed.
  std::vector<Member> members;
  std::vector<Hashed> hashes;
  Sets compared, hashed;
  std::vector<std::pair<FileIdentity, std::uint32_t>> inodes;
  members.reserve(groups.members.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    inodes.clear();
    for (std::size_t i = groups.begin(g); i < groups.end(g); ++i) {
      const std::uint32_t record = groups.members[i];
      const FoundFile& row = facts.rows[record];
      if (row.type == S_IFREG && row.size > 0) inodes.push_back({row.identity, record});
    }
    // Of the links to one inode only the first in list order (records are in list order).
    auto byInode = [](const auto& a, const auto& b) {
      return std::tie(a.first.device, a.first.inode, a.second) <
             std::tie(b.first.device, b.first.inode, b.second);
    };
    std::sort(inodes.begin(), inodes.end(), byInode);
    inodes.erase(std::unique(inodes.begin(), inodes.end(),
                             [](const auto& a, const auto& b) {
                               return a.first.device == b.first.device &&
                                      a.first.inode == b.first.inode;
                             }),
                 inodes.end());
    if (inodes.size() < 2) continue;
    std::sort(inodes.begin(), inodes.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    const bool large = inodes.size() > kCompareAtOnce;
    Sets& into = large ? hashed : compared;
    for (const auto& [identity, record] : inodes) {
      into.items.push_back(static_cast<std::uint32_t>(members.size()));
      members.push_back({.record = record});
      if (large) {
        members.back().hash = static_cast<std::uint32_t>(hashes.size());
        hashes.emplace_back();
      }
    }
    into.close();
  }

  std::atomic<std::uint64_t> bytes{0};
  std::atomic<bool> stop{false};
  std::uint64_t planned = 0;
  Sets done;
  auto sizeOf = [&](std::uint32_t position) {
    return static_cast<std::uint64_t>(facts.rows[members[position].record].size);
  };
  auto aborted = [&] {
    result = {};
    result.aborted = true;
    return result;
  };

  // Byte by byte: the sets in the order of their first folders, each on one thread.
  std::vector<std::uint32_t> order(compared.size());
  for (std::uint32_t s = 0; s < order.size(); ++s) {
    order[s] = s;
    planned += sizeOf(compared.items[compared.begin(s)]) * compared.count(s);
  }
  auto firstDir = [&](std::uint32_t s) {
    return files.records[members[compared.items[compared.begin(s)]].record].dir;
  };
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return firstDir(a) != firstDir(b) ? firstDir(a) < firstDir(b) : a < b;
  });
  std::vector<std::uint64_t> hung = options.hungDevices;
  if (!RunReaders(
          order.size(), options, bytes, planned, stop, hung, [&](std::size_t k, Worker& worker) {
            const std::uint32_t s = order[k];
            worker.compare(dirs, files, facts, members, compared.items.data() + compared.begin(s),
                           compared.count(s), options, bytes);
          }))
    return aborted();
  SplitByVerdict(
      members, compared, [&](std::uint32_t p) { return members[p].verdict; }, done,
      [](std::uint32_t) { return true; });

  // Hashed: the first 4 KiB (which settles a file no longer than that), then the whole file.
  if (!HashAll(
          dirs, files, facts, members, hashes, hashed,
          [](const FoundFile& row) { return std::min<std::uint64_t>(row.size, kHead); }, options,
          bytes, planned, stop, hung))
    return aborted();
  auto digest = [&](std::uint32_t p) -> const Verdict& { return hashes[members[p].hash].digest; };
  const Sets rest = SplitByVerdict(members, hashed, digest, done,
                                   [&](std::uint32_t p) { return sizeOf(p) <= kHead; });
  if (!HashAll(
          dirs, files, facts, members, hashes, rest,
          [](const FoundFile& row) { return static_cast<std::uint64_t>(row.size); }, options, bytes,
          planned, stop, hung))
    return aborted();
  SplitByVerdict(members, rest, digest, done, [](std::uint32_t) { return true; });

  // The groups in input order: each settled set by its first member's place.
  std::vector<std::size_t> setOrder(done.size());
  for (std::size_t s = 0; s < setOrder.size(); ++s) setOrder[s] = s;
  std::sort(setOrder.begin(), setOrder.end(), [&](std::size_t a, std::size_t b) {
    return done.items[done.begin(a)] < done.items[done.begin(b)];
  });
  for (std::size_t s : setOrder) {
    for (std::size_t i = done.begin(s); i < done.ends[s]; ++i)
      result.groups.members.push_back(members[done.items[i]].record);
    result.groups.ends.push_back(static_cast<std::uint32_t>(result.groups.members.size()));
  }
  for (const Member& m : members)
    if (m.status == Status::Changed) result.changed.push_back(m.record);
  std::sort(result.changed.begin(), result.changed.end());
  // A file on a hung device was either never read or left behind in a read: unanswered.
  result.hungDevices = hung;
  for (const Member& m : members)
    if (m.status != Status::Ok && m.status != Status::Changed &&
        std::find(hung.begin(), hung.end(), facts.rows[m.record].identity.device) != hung.end())
      result.unanswered.push_back(m.record);
  return result;
}

std::vector<std::uint64_t> HungDevicesOf(const DirList& dirs, const HungMounts& mounts) {
  std::vector<std::uint64_t> hung;
  if (mounts.empty()) return hung;
  for (std::uint32_t d = 0; d < dirs.size(); ++d)
    if (dirs.isRoot(d) &&
        (mounts.device(dirs.identity(d).device) || mounts.holds(std::string(dirs.realPath(d)))))
      hung.push_back(dirs.identity(d).device);
  return hung;
}

void CountHungFolders(const DirList& dirs, const TwinFiles& files,
                      const std::vector<std::uint32_t>& records,
                      const std::vector<std::uint64_t>& hung, HungMounts& mounts,
                      std::uint64_t& unreadable) {
  if (hung.empty()) return;
  for (std::uint64_t device : hung) mounts.markDevice(device);
  std::vector<std::uint32_t> folders;
  for (std::uint32_t record : records) {
    const std::uint32_t dir = files.records[record].dir;
    if (std::find(hung.begin(), hung.end(), dirs.identity(dir).device) != hung.end())
      folders.push_back(dir);
  }
  std::sort(folders.begin(), folders.end());
  unreadable +=
      static_cast<std::uint64_t>(std::unique(folders.begin(), folders.end()) - folders.begin());
}

std::vector<std::uint32_t> LeftWithoutFacts(const std::vector<TwinRun>& runs,
                                            const TwinFacts& facts) {
  std::vector<std::uint32_t> left;
  for (const TwinRun& run : runs)
    for (std::size_t i = run.begin; i < run.end; ++i)
      if (!facts.present(i)) left.push_back(static_cast<std::uint32_t>(i));
  return left;
}

std::vector<std::uint64_t> NewlyHung(const std::vector<std::uint64_t>& after,
                                     const std::vector<std::uint64_t>& before) {
  std::vector<std::uint64_t> fresh;
  for (std::uint64_t device : after)
    if (std::find(before.begin(), before.end(), device) == before.end()) fresh.push_back(device);
  return fresh;
}

}  // namespace cleaner
