#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace jox {

// The index error of every list of the document stack: an index outside the list is refused
// before anything is read or written there.
[[noreturn]] inline void ErroIndiceLista(long long index) {
  throw std::out_of_range("Índice da lista fora dos limites (" + std::to_string(index) + ")");
}

// A repeating group of the document: the list owns its items, and copying the list copies
// every item. Each item lives in its own allocation, so a reference returned by New stays
// valid while later items are added (fillers keep it while they fill the item).
template <class Item>
class OwnedList {
 public:
  OwnedList() = default;
  OwnedList(const OwnedList& other) { copyItems(other); }
  OwnedList(OwnedList&&) noexcept = default;
  OwnedList& operator=(const OwnedList& other) {
    if (this != &other) {
      OwnedList copy(other);
      items_.swap(copy.items_);
    }
    return *this;
  }
  OwnedList& operator=(OwnedList&&) noexcept = default;
  ~OwnedList() = default;

  // Creates an item with its class's defaults, appends it and returns it.
  Item& New() { return *items_.emplace_back(std::make_unique<Item>()); }
  Item& Add() { return New(); }

  // Zero-based; an index outside 0..Count()-1 throws std::out_of_range. Assigning to the
  // returned item replaces the item at that position.
  Item& Items(int index) { return *items_[checkedIndex(index)]; }
  const Item& Items(int index) const { return *items_[checkedIndex(index)]; }

  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

  bool operator==(const OwnedList& other) const {
    if (items_.size() != other.items_.size()) return false;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (!(*items_[i] == *other.items_[i])) return false;
    return true;
  }

 private:
  void copyItems(const OwnedList& other) {
    items_.reserve(other.items_.size());
    for (const auto& item : other.items_) items_.push_back(std::make_unique<Item>(*item));
  }

  std::size_t checkedIndex(int index) const {
    if (index < 0 || index >= Count()) ErroIndiceLista(index);
    return static_cast<std::size_t>(index);
  }

  std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace jox
