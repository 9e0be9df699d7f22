/*
 * Recycles item lists under one mutex: Take pops the list given back last, Give empties and stores
 * one, and kept_ holds the stored lists' summed capacity, counted in items.
 */
#include "reports/engine/LaidItemPool.h"

#include <algorithm>

namespace jox {

std::vector<LaidItem> LaidItemPool::Take() {
  std::vector<LaidItem> items;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!free_.empty()) {
      items = std::move(free_.back());
      free_.pop_back();
      kept_ -= items.capacity();
    }
  }
  items.reserve(largest_);
  return items;
}

void LaidItemPool::Give(std::vector<LaidItem>&& items) {
  if (items.capacity() == 0) return;
  // Declared before the lock, so storage over the limit is freed after the mutex is released.
  std::vector<LaidItem> list = std::move(items);
  std::lock_guard<std::mutex> lock(mutex_);
  largest_ = std::max(largest_, list.size());
  if (kept_ + list.capacity() > kLimit) return;
  list.clear();
  kept_ += list.capacity();
  free_.push_back(std::move(list));
}

}  // namespace jox
