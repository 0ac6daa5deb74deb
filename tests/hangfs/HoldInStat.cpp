// holdinstat: preloaded into a program (LD_PRELOAD), it starts a thread that asks stat() of
// the path in the variable HOLD_IN_STAT and ends when the answer comes. On a hung mount
// (tests/hangfs) that thread stands in for a search's reader left waiting there: a thread the
// kernel does not let go, so the program's process stays after its main thread has ended.
#include <pthread.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

void* hold(void* path) {
  struct stat info {};
  stat(static_cast<const char*>(path), &info);
  return nullptr;
}

}  // namespace

__attribute__((constructor)) static void startHolding() {
  const char* path = std::getenv("HOLD_IN_STAT");
  pthread_t thread;
  if (path && *path && pthread_create(&thread, nullptr, hold, const_cast<char*>(path)) == 0)
    pthread_detach(thread);
}
