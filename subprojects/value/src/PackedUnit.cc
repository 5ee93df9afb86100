#include "orvan/value/PackedUnit.h"

#include <array>
#include <map>
#include <mutex>
#include <vector>

namespace {

using Exponents = std::array<int, ndimensions>;

Exponents exponentsOf(const UnitArray& u) {
  Exponents e{};
  for (int i = 0; i < ndimensions; ++i) e[i] = u[i];
  return e;
}

// Units too large for the fields, each entered once; index 0 is the not-set unit.
// Values may be built on any thread, hence the lock. Never destroyed: a value printed
// while other static objects are destroyed at exit may still look its unit up.
struct Table {
  std::mutex lock;
  std::vector<UnitArray> units{UnitArray(unsetUnitExponent)};
  std::map<Exponents, std::uint64_t> index{{exponentsOf(UnitArray(unsetUnitExponent)), 0}};
};

Table& table() {
  static Table& t = *new Table;
  return t;
}

}  // namespace

std::uint64_t PackedUnit::tabled(const UnitArray& u) {
  Table& t = table();
  std::uint64_t i;
  {
    const std::lock_guard<std::mutex> hold(t.lock);
    const auto [at, added] = t.index.try_emplace(exponentsOf(u), t.units.size());
    if (added) t.units.push_back(u);
    i = at->second;
  }
  return tableBit | (u[0] == unsetUnitExponent ? unsetBit : 0) | i;
}

UnitArray PackedUnit::tabledUnit(std::uint64_t bits) {
  Table& t = table();
  const std::lock_guard<std::mutex> hold(t.lock);
  return t.units[bits & ~(tableBit | unsetBit)];
}

std::uint64_t PackedUnit::combineWhole(std::uint64_t a, std::uint64_t b,
                                       bool subtract) noexcept {
  const UnitArray x = PackedUnit(a).unpacked(), y = PackedUnit(b).unpacked();
  UnitArray r(0);
  for (int i = 0; i < ndimensions; ++i)
    if (subtract ? __builtin_sub_overflow(x[i], y[i], &r[i])
                 : __builtin_add_overflow(x[i], y[i], &r[i]))
      return overflowBits;
  return PackedUnit(r).bits_;
}
