/*
 * Builds weights, profiles and fraction vectors with one entry per component. Weights and profiles
 * are plain doubles until proportional or blended normalises them into Values, which assign can
 * copy into stored Quantities. Nothing is kept between calls, but molarMasses reads the global
 * component list, so that list must be filled first.
 */
#include "orvan/phases/Composition.h"

#include <cmath>
#include <numbers>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/value/Value.h"

namespace Phase::composition {

std::vector<double> molarMasses() {
  std::vector<double> mw(static_cast<std::size_t>(NCOMPONENTS));
  for (int i = 0; i < NCOMPONENTS; ++i) mw[i] = components[i]->MW().toDouble();
  return mw;
}

// Passed to proportional, these weights give the mole fractions of equal masses: molar masses 2
// and 18 give 0.5 and 0.0556, hence 0.9 and 0.1.
std::vector<double> inverseMolarMasses() {
  std::vector<double> inverse = molarMasses();
  for (double& x : inverse) x = 1.0 / x;
  return inverse;
}

std::vector<Value> proportional(const std::vector<double>& weights) {
  std::vector<Value> fractions;
  fractions.reserve(weights.size());
  Value sum(Zero);
  for (double weight : weights) {
    fractions.emplace_back(weight);
    sum += fractions.back();
  }
  // A second pass, because the sum is complete only after the last weight.
  for (Value& fraction : fractions) fraction /= sum;
  return fractions;
}

std::vector<double> without(std::vector<double> weights, int k) {
  // at() throws for an index out of range, a negative k included, since the cast makes it huge.
  // The argument is a copy, so the caller's weights stay intact.
  weights.at(static_cast<std::size_t>(k)) = 0.0;
  return weights;
}

std::vector<Value> uniform(int n, const Value& each) {
  return std::vector<Value>(static_cast<std::size_t>(n), each);
}

std::vector<Value> keyed(int n, const Value& each, int k, const Value& key) {
  return replaced(uniform(n, each), k, key);
}

// An index k outside the vector matches no entry, and the values come back unchanged.
std::vector<Value> replaced(const std::vector<Value>& values, int k, const Value& key) {
  // Built afresh rather than assigned into: the key may carry another unit.
  std::vector<Value> result;
  result.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    result.push_back(i == static_cast<std::size_t>(k) ? key : values[i]);
  return result;
}

std::vector<Value> inUnit(const std::vector<double>& numbers, const std::string& unit) {
  const Value one(1.0, unit);
  std::vector<Value> values;
  values.reserve(numbers.size());
  for (double number : numbers) values.push_back(one * number);
  return values;
}

namespace {
// t_i = i / (n - 1); with a single component that is 0 / 0.
double position(int i, int n) { return static_cast<double>(i) / static_cast<double>(n - 1); }
}  // namespace

// Zero at both ends and one in the middle: n = 3 gives 0, 1, 0.
std::vector<double> symmetricalProfile(int n) {
  std::vector<double> p(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) p[i] = std::cos((position(i, n) - 0.5) * std::numbers::pi);
  return p;
}

std::vector<double> asymmetricalProfile(int n, bool rising) {
  std::vector<double> p(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) {
    const double falling = std::cos(position(i, n) * 0.5 * std::numbers::pi);
    p[i] = rising ? 1.0 - falling : falling;
  }
  return p;
}

// For profile 0, 1, 0 and blend 0.1, c = 0.1 / 0.7 = 0.1429 and the sum grows to 1.4286, giving
// 0.1, 0.8, 0.1. The smallest fraction equals the blend when the profile's minimum is zero; blend
// times n must stay below 1.
std::vector<Value> blended(const std::vector<double>& profile, double blend) {
  const double n = static_cast<double>(profile.size());
  std::vector<Value> fractions;
  fractions.reserve(profile.size());
  Value sum(Zero);
  for (double p : profile) {
    fractions.emplace_back(p);
    sum += fractions.back();
  }
  // The share c added to every profile value makes the smallest fraction the blend.
  const double c = sum.toDouble() * blend / (1.0 - blend * n);
  sum += n * c;
  for (Value& fraction : fractions) {
    fraction += c;
    fraction /= sum;
  }
  return fractions;
}

// Catches the NaN a one-component profile carries; an empty vector counts as finite.
bool finite(const std::vector<Value>& values) {
  for (const Value& value : values)
    if (!std::isfinite(value.toDouble())) return false;
  return true;
}

void assign(std::vector<Quantity>& target, const std::vector<Value>& values) {
  // Stops at the shorter vector, so surplus targets keep their former values.
  for (std::size_t i = 0; i < target.size() && i < values.size(); ++i) target[i] = values[i];
}

void clear(std::vector<Quantity>& target) {
  for (Quantity& q : target) q.clear();
}

}  // namespace Phase::composition
