#pragma once
// The nine exponents of a unit in one 64-bit word, as a Value holds them: copied and
// compared as a single integer, and added or subtracted as nine small fields at once.
//
// Real units have small exponents, so each one is kept as a 7-bit two's complement field
// (-64 to 63). A unit with a larger exponent (a product raised by repeated squaring, the
// not-set marker) is kept whole in a process-wide table, and the word holds its index with
// the top bit set. Every unit has exactly one word, so equal words mean equal units; any
// operation that meets a tabled unit, or whose small result leaves its field, is done on
// the full UnitArray and therefore fails or succeeds exactly as it does there.
#include <cstdint>

#include "orvan/value/UnitArray.h"

namespace packedUnitDetail {
// The same bits in each of the nine 7-bit fields.
constexpr std::uint64_t everyField(std::uint64_t field) {
  std::uint64_t r = 0;
  for (int i = 0; i < ndimensions; ++i) r |= field << (7 * i);
  return r;
}
}  // namespace packedUnitDetail

class PackedUnit {
public:
  // Dimensionless.
  constexpr PackedUnit() : bits_(0) {}
  explicit PackedUnit(const UnitArray& u) : bits_(0) {
    if (fitsFields(u))
      bits_ = packFields(u);
    else
      bits_ = tabled(u);
  }
  // The not-set unit: every exponent the largest int.
  static constexpr PackedUnit unset() { return PackedUnit(unsetBits); }

  UnitArray unpacked() const {
    if (bits_ & tableBit) [[unlikely]]
      return bits_ == unsetBits ? UnitArray(unsetUnitExponent) : tabledUnit(bits_);
    UnitArray u(0);
    for (int i = 0; i < ndimensions; ++i)
      u[i] = static_cast<int>(static_cast<std::int64_t>(bits_ << (57 - 7 * i)) >> 57);
    return u;
  }

  bool operator==(PackedUnit o) const { return bits_ == o.bits_; }
  bool isDimensionless() const { return bits_ == 0; }
  // As for UnitArray, only the first exponent decides.
  bool isUnset() const { return (bits_ & (tableBit | unsetBit)) == (tableBit | unsetBit); }

  // Overflow of an exponent throws ErrorUnit and leaves the unit as it was.
  PackedUnit& operator+=(PackedUnit o) {
    const std::uint64_t a = bits_, b = o.bits_;
    const std::uint64_t s = ((a & lowBits) + (b & lowBits)) ^ ((a ^ b) & topBits);
    // A field overflows where both operands have one sign and the sum the other.
    const bool whole = ((a | b) & tableBit) | (~(a ^ b) & (a ^ s) & topBits);
    bits_ = whole ? settleWhole(a, b, false, __PRETTY_FUNCTION__) : s;
    return *this;
  }
  PackedUnit& operator-=(PackedUnit o) {
    const std::uint64_t a = bits_, b = o.bits_;
    // Each field starts from its top bit set, so no borrow crosses into the next field.
    const std::uint64_t d = ((a | topBits) - (b & lowBits)) ^ ((a ^ ~b) & topBits);
    // A field overflows where the operands differ in sign and the difference differs from a.
    const bool whole = ((a | b) & tableBit) | ((a ^ b) & (a ^ d) & topBits);
    bits_ = whole ? settleWhole(a, b, true, __PRETTY_FUNCTION__) : d;
    return *this;
  }
  PackedUnit operator-() const { return PackedUnit() -= *this; }
  // Truncates toward zero, as UnitArray does.
  PackedUnit& operator/=(int n) { return *this = PackedUnit(unpacked() /= n); }

private:
  static constexpr std::uint64_t tableBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t unsetBit = std::uint64_t{1} << 62;
  static constexpr std::uint64_t unsetBits = tableBit | unsetBit;  // index 0 of the table
  static constexpr std::uint64_t topBits = packedUnitDetail::everyField(0x40);
  static constexpr std::uint64_t lowBits = packedUnitDetail::everyField(0x3f);

  constexpr explicit PackedUnit(std::uint64_t bits) : bits_(bits) {}
  static bool fitsFields(const UnitArray& u) {
    bool fits = true;
    for (int i = 0; i < ndimensions; ++i) fits &= u[i] >= -64 && u[i] <= 63;
    return fits;
  }
  static std::uint64_t packFields(const UnitArray& u) {
    std::uint64_t bits = 0;
    for (int i = 0; i < ndimensions; ++i)
      bits |= (static_cast<std::uint64_t>(u[i]) & 0x7f) << (7 * i);
    return bits;
  }
  // The table's word for a unit that does not fit the fields (entered on first use).
  static std::uint64_t tabled(const UnitArray& u);
  static UnitArray tabledUnit(std::uint64_t bits);
  // The sum or difference done on the full exponents, or overflowBits where one leaves
  // the int range. Throws nothing, so that the operators' callers keep their numbers in
  // registers: the throw is a separate call that does not return.
  static constexpr std::uint64_t overflowBits = ~std::uint64_t{0};
  static std::uint64_t combineWhole(std::uint64_t a, std::uint64_t b, bool subtract) noexcept;
  [[gnu::always_inline]] static std::uint64_t settleWhole(std::uint64_t a, std::uint64_t b,
                                                          bool subtract, const char* function) {
    const std::uint64_t w = combineWhole(a, b, subtract);
    if (w == overflowBits) [[unlikely]]
      unitExponentOverflow(function);
    return w;
  }

  std::uint64_t bits_;
};
