#pragma once

#include <string>
#include <vector>

namespace jox {

// Base of the components that link to one another without owning each other: a component
// that keeps a pointer to another asks to be told when that one is destroyed, so the link
// never dangles.
class TZeltComponent {
 public:
  TZeltComponent() = default;
  virtual ~TZeltComponent();
  TZeltComponent(const TZeltComponent&) = delete;
  TZeltComponent& operator=(const TZeltComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }

  // From now on each of the two is told (Notification) when the other is destroyed.
  void FreeNotification(TZeltComponent& other);
  void RemoveFreeNotification(TZeltComponent& other);

 protected:
  // Called while `removed` is being destroyed: only its address may be used.
  virtual void Notification(TZeltComponent& removed) { (void)removed; }

 private:
  std::string name_;
  std::vector<TZeltComponent*> notified_;
};

}  // namespace jox
