#include "cleaner/ContentTwins.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "cleaner/DirectoryChain.h"
#include "cleaner/UniqueFd.h"

namespace cleaner {
namespace {

constexpr std::uint64_t kHead = 4096;        // the second stage reads this much of each file
constexpr std::size_t kChunk = 1024 * 1024;  // one read; the stop request is seen between
constexpr auto kTick = std::chrono::milliseconds(50);

using Digest = std::array<unsigned char, 32>;

enum class Status : std::uint8_t { Unread, Ok, Gone, Changed };

// One file of a group being split: its record, the digest of the last stage that read it,
// and the change time that stage saw (a later stage must see the same).
struct Member {
  std::uint32_t record = 0;
  Status status = Status::Unread;
  bool seen = false;
  std::int64_t ctimeSec = 0;
  std::int64_t ctimeNsec = 0;
  Digest digest{};
};

// Sets of members (positions into the member list) that may still be twins, one after
// another: set s is items[begin(s) .. ends[s]).
struct Sets {
  std::vector<std::uint32_t> items;
  std::vector<std::uint32_t> ends;
  std::size_t begin(std::size_t s) const { return s == 0 ? 0 : ends[s - 1]; }
  void close() { ends.push_back(static_cast<std::uint32_t>(items.size())); }
};

// Reads files and hashes them, one at a time, on one thread.
class Reader {
 public:
  Reader() : ctx_(EVP_MD_CTX_new()), buffer_(kChunk) {}
  ~Reader() { EVP_MD_CTX_free(ctx_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Hashes the first `length` bytes of member `m`'s file into its digest and sets its status.
  void read(const DirList& dirs, const TwinFiles& files, const FoundFile& row, Member& m,
            std::uint64_t length, const ContentOptions& options, const std::atomic<bool>& stop,
            std::atomic<std::uint64_t>& bytes) {
    const TwinRecord& record = files.records[m.record];
    const int dirFd = folder(dirs, record.dir);
    if (dirFd < 0) return gone(m);
    name_.assign(files.name(record));
    UniqueFd fd(
        openat(dirFd, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return gone(m);
    struct stat before;
    if (fstat(fd.get(), &before) != 0 || !S_ISREG(before.st_mode) ||
        before.st_dev != row.identity.device || before.st_ino != row.identity.inode)
      return gone(m);
    if (before.st_size != row.size || (m.seen && !sameTime(before, m))) return changed(m);
    m.seen = true;
    m.ctimeSec = before.st_ctim.tv_sec;
    m.ctimeNsec = before.st_ctim.tv_nsec;
    if (options.beforeRead) options.beforeRead(name_);
    if (length > kHead) posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr);
    std::uint64_t left = length;
    while (left > 0) {
      if (stop.load(std::memory_order_relaxed)) return gone(m);
      const ssize_t n = ::read(fd.get(), buffer_.data(), std::min<std::uint64_t>(left, kChunk));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return gone(m);
      if (n == 0) return changed(m);  // shorter than it was
      EVP_DigestUpdate(ctx_, buffer_.data(), static_cast<std::size_t>(n));
      left -= static_cast<std::uint64_t>(n);
      bytes.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    }
    struct stat after;
    if (fstat(fd.get(), &after) != 0) return gone(m);
    if (after.st_size != before.st_size || !sameTime(after, m)) return changed(m);
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx_, m.digest.data(), &size);
    m.status = Status::Ok;
  }

 private:
  static bool sameTime(const struct stat& st, const Member& m) {
    return st.st_ctim.tv_sec == m.ctimeSec && st.st_ctim.tv_nsec == m.ctimeNsec;
  }
  static void gone(Member& m) { m.status = Status::Gone; }
  static void changed(Member& m) { m.status = Status::Changed; }

  // The folder opened again as the walk saw it; -1 when it is no longer that folder.
  int folder(const DirList& dirs, std::uint32_t dir) {
    if (dir != openDir_ || !opened_) {
      openDir_ = dir;
      opened_ = true;
      const FileIdentity identity = dirs.identity(dir);
      dirFd_ = chain_.open(dirs.realPath(dir), &identity);
    }
    return dirFd_;
  }

  EVP_MD_CTX* ctx_;
  std::vector<unsigned char> buffer_;
  std::string name_;
  DirectoryChain chain_;
  std::uint32_t openDir_ = 0;
  bool opened_ = false;
  int dirFd_ = -1;
};

// Reads the members of `sets` (the first `length(row)` bytes of each) on `options.threads`
// threads while this thread reports progress. False when stopped.
template <class Length>
bool readAll(const DirList& dirs, const TwinFiles& files, const TwinFacts& facts,
             std::vector<Member>& members, const Sets& sets, Length&& length,
             const ContentOptions& options, std::atomic<std::uint64_t>& bytes,
             std::uint64_t& planned) {
  std::vector<std::uint32_t> order = sets.items;
  // In folder order, so each reader opens a folder again only when it moves on.
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t da = files.records[members[a].record].dir;
    const std::uint32_t db = files.records[members[b].record].dir;
    return da != db ? da < db : a < b;
  });
  for (std::uint32_t p : order) planned += length(facts.rows[members[p].record]);
  if (order.empty()) return true;

  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  int running = std::clamp(options.threads, 1, 64);
  running =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(running), order.size()));
  std::vector<std::thread> threads;
  for (int t = 0, n = running; t < n; ++t)
    threads.emplace_back([&] {
      Reader reader;
      for (std::size_t k; !stop.load(std::memory_order_relaxed) &&
                          (k = next.fetch_add(1, std::memory_order_relaxed)) < order.size();) {
        Member& m = members[order[k]];
        const FoundFile& row = facts.rows[m.record];
        reader.read(dirs, files, row, m, length(row), options, stop, bytes);
      }
      std::lock_guard lock(mutex);
      if (--running == 0) finished.notify_all();
    });
  {
    std::unique_lock lock(mutex);
    while (running > 0) {
      finished.wait_for(lock, kTick, [&] { return running == 0; });
      if (running == 0) break;
      lock.unlock();
      const bool go = !options.tick || options.tick(bytes.load(), planned);
      lock.lock();
      if (!go) stop = true;
    }
  }
  for (std::thread& t : threads) t.join();
  if (options.tick && !stop && !options.tick(bytes.load(), planned)) stop = true;
  return !stop;
}

// Splits each set into the sets of two or more members read fine with equal digests, in the
// order of their first members; `final(set)` says whether a set is settled (goes to `done`)
// or needs another stage (goes to the result).
template <class Final>
Sets splitByDigest(const std::vector<Member>& members, const Sets& sets, Sets& done,
                   Final&& final) {
  Sets next;
  std::vector<std::uint32_t> ok;
  struct Part {
    std::size_t begin, end;
  };
  std::vector<Part> parts;
  for (std::size_t s = 0; s < sets.ends.size(); ++s) {
    ok.clear();
    for (std::size_t i = sets.begin(s); i < sets.ends[s]; ++i)
      if (members[sets.items[i]].status == Status::Ok) ok.push_back(sets.items[i]);
    std::sort(ok.begin(), ok.end(), [&](std::uint32_t a, std::uint32_t b) {
      return members[a].digest != members[b].digest ? members[a].digest < members[b].digest : a < b;
    });
    parts.clear();
    for (std::size_t b = 0; b < ok.size();) {
      std::size_t e = b + 1;
      while (e < ok.size() && members[ok[e]].digest == members[ok[b]].digest) ++e;
      if (e - b >= 2) parts.push_back({b, e});
      b = e;
    }
    std::sort(parts.begin(), parts.end(),
              [&](const Part& x, const Part& y) { return ok[x.begin] < ok[y.begin]; });
    for (const Part& part : parts) {
      Sets& into = final(ok[part.begin]) ? done : next;
      into.items.insert(into.items.end(), ok.begin() + static_cast<std::ptrdiff_t>(part.begin),
                        ok.begin() + static_cast<std::ptrdiff_t>(part.end));
      into.close();
    }
  }
  return next;
}

}  // namespace

ContentSplit SplitByContent(const DirList& dirs, const TwinFiles& files, const TwinFacts& facts,
                            const TwinGroupList& groups, const ContentOptions& options) {
  ContentSplit result;
  // The first stage's sets: regular, not empty, one member per inode.
  std::vector<Member> members;
  Sets sets;
  std::vector<std::pair<FileIdentity, std::uint32_t>> inodes;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    inodes.clear();
    for (std::size_t i = groups.begin(g); i < groups.end(g); ++i) {
      const std::uint32_t record = groups.members[i];
      const FoundFile& row = facts.rows[record];
      if (row.type != S_IFREG || row.size <= 0) continue;
      const bool linked = std::any_of(inodes.begin(), inodes.end(), [&](const auto& seen) {
        return seen.first.device == row.identity.device && seen.first.inode == row.identity.inode;
      });
      if (linked) continue;
      inodes.push_back({row.identity, record});
    }
    if (inodes.size() < 2) continue;
    for (const auto& [identity, record] : inodes) {
      sets.items.push_back(static_cast<std::uint32_t>(members.size()));
      members.push_back({.record = record});
    }
    sets.close();
  }

  std::atomic<std::uint64_t> bytes{0};
  std::uint64_t planned = 0;
  Sets done;
  // The first 4 KiB; a file no longer than that is settled by it.
  if (!readAll(
          dirs, files, facts, members, sets,
          [](const FoundFile& row) { return std::min<std::uint64_t>(row.size, kHead); }, options,
          bytes, planned)) {
    result.aborted = true;
    return result;
  }
  Sets rest = splitByDigest(members, sets, done, [&](std::uint32_t p) {
    return static_cast<std::uint64_t>(facts.rows[members[p].record].size) <= kHead;
  });
  // The whole file.
  if (!readAll(
          dirs, files, facts, members, rest,
          [](const FoundFile& row) { return static_cast<std::uint64_t>(row.size); }, options, bytes,
          planned)) {
    result.aborted = true;
    return result;
  }
  splitByDigest(members, rest, done, [](std::uint32_t) { return true; });

  // The groups in input order: each settled set by its first member's place.
  std::vector<std::size_t> setOrder(done.ends.size());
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
  return result;
}

}  // namespace cleaner
