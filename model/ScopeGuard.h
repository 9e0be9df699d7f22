#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace jox {

// Runs a clean-up whichever way the scope is left. The clean-up may run while an exception
// leaves, where a second one would end the program, so it must be a noexcept callable.
template <class F>
class ScopeExit {
  static_assert(std::is_nothrow_invocable_v<F&>, "the clean-up must be noexcept");

 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { f_(); }

 private:
  F f_;
};

// The same, only when the scope is left by an exception: the undo of a change half made. It
// counts the exceptions in flight when made, so a guard used in a destructor that runs while
// another exception leaves still tells a normal exit from a failure of its own scope.
template <class F>
class ScopeFail {
  static_assert(std::is_nothrow_invocable_v<F&>, "the clean-up must be noexcept");

 public:
  explicit ScopeFail(F f) : f_(std::move(f)), excecoes_(std::uncaught_exceptions()) {}
  ScopeFail(const ScopeFail&) = delete;
  ScopeFail& operator=(const ScopeFail&) = delete;
  ~ScopeFail() {
    if (std::uncaught_exceptions() > excecoes_) f_();
  }

 private:
  F f_;
  int excecoes_;
};

}  // namespace jox
