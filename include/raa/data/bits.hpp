#pragma once

// Sets of letters as the bits of an unsigned number: the lowest bit, and
// the set bits one by one, lowest first, for every loop over such a set.

#include <bit>
#include <concepts>
#include <cstddef>

namespace raa {

// The lowest set bit of `bits` alone, 0 when none is set.
template <std::unsigned_integral T>
constexpr T lowest_bit(T bits) {
  return bits & (~bits + 1);
}

// The indices of the set bits, lowest first:
//   for (const std::size_t i : each_bit(letters)) ...
template <std::unsigned_integral T>
class each_bit {
 public:
  constexpr explicit each_bit(T bits) : bits_(bits) {}

  class iterator {
   public:
    constexpr explicit iterator(T bits) : bits_(bits) {}
    constexpr std::size_t operator*() const {
      return static_cast<std::size_t>(std::countr_zero(bits_));
    }
    constexpr iterator& operator++() {
      bits_ &= bits_ - 1;
      return *this;
    }
    constexpr bool operator==(const iterator&) const = default;

   private:
    T bits_;
  };

  constexpr iterator begin() const { return iterator(bits_); }
  constexpr iterator end() const { return iterator(0); }

 private:
  T bits_;
};

}  // namespace raa
