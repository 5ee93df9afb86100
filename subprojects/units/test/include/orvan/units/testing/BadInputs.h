#pragma once
// The sweep of bad inputs every unit family runs: for each input, each bad value (NaN,
// +-inf, negative, out of range) must leave an error on the unit that names the input
// ("<name> = <value> must ..."), throw nothing, and once the good value is back the unit
// must calculate again without errors to the numbers of its first good calculation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/utility/Error.h"

namespace testbad {

inline const double NaN = std::numeric_limits<double>::quiet_NaN();
inline const double Inf = std::numeric_limits<double>::infinity();

struct Input {
  std::string name;                 // as the error names it
  std::function<void(double)> set;  // writes the input, SI
  double good;
  std::vector<double> bad;
};

inline bool names(const Model& unit, const std::string& name) {
  for (const std::string& e : unit.errors.value)
    if (e.find(name + " = ") != std::string::npos) return true;
  return false;
}

inline std::string listed(const Model& unit) {
  std::string all;
  for (const std::string& e : unit.errors.value) all += "[" + e + "] ";
  return all;
}

// calculate runs the unit; result gives the number that must come back.
inline void sweep(const Model& unit, const std::function<void()>& calculate,
                  const std::function<double()>& result, const std::vector<Input>& inputs,
                  double tolerance = 1e-9) {
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    in.set(in.good);
    ASSERT_NO_THROW(calculate());
    ASSERT_TRUE(unit.errors.value.empty()) << listed(unit);
    const double reference = result();
    ASSERT_TRUE(std::isfinite(reference));
    for (double bad : in.bad) {
      SCOPED_TRACE(bad);
      in.set(bad);
      try {
        calculate();
      } catch (Error& e) {
        ADD_FAILURE() << "thrown: " << e.what();
      }
      EXPECT_TRUE(names(unit, in.name)) << listed(unit);
      in.set(in.good);
      ASSERT_NO_THROW(calculate());
      EXPECT_TRUE(unit.errors.value.empty()) << listed(unit);
      EXPECT_NEAR(result(), reference, tolerance * std::fabs(reference) + 1e-300);
    }
  }
}

}  // namespace testbad
