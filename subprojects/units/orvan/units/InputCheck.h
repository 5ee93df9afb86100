#pragma once
// The check a unit makes on its own inputs before it calculates. A value outside the range
// it may take (NaN lies outside every range) records one error on the unit that names the
// input, its value and the range, as "theta = 1.5 must lie in (0, 1]", so that a user reads
// the fault on the unit rather than as a precondition deep in a property route. The unit
// then stops before it changes anything, and so calculates again once the input is put
// right. Every input is checked, so that one run names all the faulty ones.
//
//   InputCheck check(*this);
//   check(theta, inputcheck::efficiency);
//   check("outlet P", P, inputcheck::positive);
//   if (!check.ok()) return;
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/persistency/Quantity.h"
#include "orvan/value/ValueFwd.h"

class EdgeBase;
class Model;

namespace inputcheck {

// The values an input may take, in SI: the range a quantity publishes.
using Range = QuantityRange;

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr Range finite{-inf, inf, false, false};
inline constexpr Range positive{0.0, inf, false, false};
inline constexpr Range nonNegative{0.0, inf, true, false};
// Split fractions, shares.
inline constexpr Range fraction{0.0, 1.0, true, true};
// Efficiencies: some of the ideal work or heat, never more, never none.
inline constexpr Range efficiency{0.0, 1.0, false, true};
// A number as the messages show it: 12 significant digits, "inf", "-inf", "nan".
std::string number(double x);
// [lo, inf): counts with a least value.
constexpr Range atLeast(double lo) { return Range{lo, inf, true, false}; }

}  // namespace inputcheck

class InputCheck {
public:
  explicit InputCheck(Model& unit) : unit_(unit) {}

  // Each records the error on the unit and returns false when the value lies outside.
  bool operator()(const std::string& name, const Value& value, const inputcheck::Range& range);
  // Named by the quantity's tag.
  bool operator()(const Quantity& q, const inputcheck::Range& range);
  bool operator()(const std::string& name, double value, const inputcheck::Range& range);
  // An option that must be one of its known words.
  bool oneOf(const std::string& name, const std::string& value,
             std::initializer_list<std::string_view> allowed);

  // Every inlet that is a stream: "P" and "T" positive, the total flow finite, named with
  // the stream's tag ("inlet FEED flow"). Unconnected ports are left to the unit.
  bool inlets(const std::vector<EdgeBase*>& edges);

  // False once any check failed.
  bool ok() const { return ok_; }
  // Every recorded fault, joined by "; " (empty while ok()).
  const std::string& faults() const { return faults_; }

private:
  bool record_(const std::string& name, const std::string& value, const std::string& allowed);

  Model& unit_;
  bool ok_ = true;
  std::string faults_;
};
