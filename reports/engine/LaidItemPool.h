#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "reports/engine/LaidDocument.h"

namespace jox {

// The storage of laid pages' items, kept from one document to the next. A page holds
// thousands of items; storage given back to the system after every document and taken again
// for the next (its pages faulted in anew) costs more than laying the page out, so a page's
// items go to a list taken from here, reserved to the largest page seen, and come back when
// their document ends.
class LaidItemPool {
 public:
  // An empty list with room for a page.
  std::vector<LaidItem> Take();
  // The items of a finished page; kept (emptied) while the pool holds less than its limit.
  void Give(std::vector<LaidItem>&& items);

 private:
  // About 18 MB of items: a few documents of many pages.
  static constexpr std::size_t kLimit = 65536;

  std::mutex mutex_;
  std::vector<std::vector<LaidItem>> free_;
  std::size_t kept_ = 0;
  std::size_t largest_ = 512;
};

}  // namespace jox
