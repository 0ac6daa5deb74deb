/*
 * Holds each thread's call slot in a thread-local pointer, which ScopedCallSlot sets and later
 * restores.
 */
#include "cleaner/CallWatch.h"

namespace cleaner {
namespace {
thread_local CallSlot* currentSlot = nullptr;
}  // namespace

CallSlot* CurrentCallSlot() { return currentSlot; }

// Keeps the outer slot so nested scopes restore it as they end.
ScopedCallSlot::ScopedCallSlot(CallSlot* slot) : previous_(currentSlot) { currentSlot = slot; }

ScopedCallSlot::~ScopedCallSlot() { currentSlot = previous_; }

}  // namespace cleaner
