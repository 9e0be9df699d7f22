#pragma once

#include <cstdint>
#include <initializer_list>

namespace jox {

// A set of the members of a small enumeration (at most 64 members), as the report settings
// keep their lists of printed details.
template <class E>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  constexpr void Include(E m) { bits_ |= Bit(m); }
  constexpr bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const EnumSet&) const = default;

 private:
  static constexpr std::uint64_t Bit(E m) { return std::uint64_t{1} << static_cast<int>(m); }
  std::uint64_t bits_ = 0;
};

}  // namespace jox
