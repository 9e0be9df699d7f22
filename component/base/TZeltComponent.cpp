/*
 * Keeps the links between components two-way: each side lists the other once, so whichever is
 * destroyed first can tell the one that remains.
 */
#include "component/base/TZeltComponent.h"

#include <algorithm>

namespace jox {

namespace {

void Remove(std::vector<TZeltComponent*>& list, const TZeltComponent* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TZeltComponent::~TZeltComponent() {
  // Take the list first: each notified component drops this one from its own list.
  std::vector<TZeltComponent*> notified;
  notified.swap(notified_);
  for (TZeltComponent* other : notified) {
    // Done before the notification, so that the surviving component no longer lists this one and
    // will not call it when its own turn comes.
    Remove(other->notified_, this);
    other->Notification(*this);
  }
}

void TZeltComponent::FreeNotification(TZeltComponent& other) {
  if (&other == this) return;
  if (std::find(notified_.begin(), notified_.end(), &other) == notified_.end())
    notified_.push_back(&other);
  if (std::find(other.notified_.begin(), other.notified_.end(), this) == other.notified_.end())
    other.notified_.push_back(this);
}

void TZeltComponent::RemoveFreeNotification(TZeltComponent& other) {
  Remove(notified_, &other);
  Remove(other.notified_, this);
}

}  // namespace jox
