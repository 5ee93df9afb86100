/*
 * Looks units up by their text, converts numbers to and from SI and reports the exponents
 * belonging to a text. The constructor loads the dimension table before the unit table, because
 * addUnit throws for a description it does not know. The dimensions themselves sit in dimensions_;
 * one map by description and one by unit text point into it. A conversion finds the dimension
 * through byUnit_ and leaves the arithmetic to it.
 */
#include "orvan/value/UnitEngine.h"

#include <iostream>
#include <string_view>

#include "orvan/utility/Error.h"
#include "orvan/utility/TextUtilities.h"
#include "orvan/value/UnitTables.h"

namespace {

// Not a std::string: the engine may be used before this file's own initialisers run.
constexpr std::string_view invalidUnit = "[invalid unit]";

}  // namespace

UnitEngine::UnitEngine(int) : cursor_(byDescription_.end()) {
  for (std::size_t i = 0; i < dimensionTableSize; ++i) {
    const DimensionRow& d = dimensionTable[i];
    const int* e = d.exponents;
    addDimension(d.description, d.siUnit, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
  }
  for (std::size_t i = 0; i < unitTableSize; ++i) {
    const UnitRow& u = unitTable[i];
    addUnit(u.dimension, u.unit, u.factor, u.offset);
  }
}

void UnitEngine::addDimension(std::string description, std::string SIunit, int kmol, int rad, int A,
                              int m, int cd, int kg, int K, int s, int money) {
  trim(description);
  if (byDescription_.count(description))
    throw ErrorUnit(__PRETTY_FUNCTION__, "duplicate dimension", description);
  // The listed copy starts without units; the SI text and the exponent text are added
  // through addUnit so that the by-unit map learns them too.
  dimensions_.push_back(Dimension(description, SIunit, kmol, rad, A, m, cd, kg, K, s, money));
  Dimension& dimension = dimensions_.back();
  // Both maps keep this address, so adding further dimensions must not move the elements already
  // in dimensions_.
  byDescription_.emplace(description, &dimension);
  try {
    addUnit(description, SIunit, 1.0, 0.0);
    std::string exponentText;
    dimension.unitArray().tostring(exponentText);
    // When the exponent text equals the SI text, the call above has already registered it.
    if (exponentText != SIunit) addUnit(description, exponentText, 1.0, 0.0);
  } catch (...) {
    // Leave the engine as it was.
    for (auto it = byUnit_.begin(); it != byUnit_.end();)
      it = it->second == &dimension ? byUnit_.erase(it) : std::next(it);
    // The map entries go before pop_back destroys the dimension they point to.
    byDescription_.erase(description);
    dimensions_.pop_back();
    throw;
  }
}

void UnitEngine::addUnit(std::string description, std::string unit, double factor, double offset) {
  trim(description);
  const auto it = byDescription_.find(description);
  if (it == byDescription_.end()) throw ErrorUnit(__PRETTY_FUNCTION__, description);
  // The dimension takes the unit first: if that throws, byUnit_ has not learnt the text.
  it->second->addUnit(unit, factor, offset);
  byUnit_.emplace(unit, it->second);  // an earlier registration of the text stays
}

double UnitEngine::toSI(double x, const std::string& unit, UnitArray& exponents) const {
  // The text that UnitArray prints for a not-set unit is accepted here without a lookup; the
  // number passes through unchanged.
  if (unit == invalidUnit) {
    exponents = UnitArray(unsetUnitExponent);
    return x;
  }
  const auto it = byUnit_.find(unit);
  if (it == byUnit_.end()) throw ErrorUnit(__PRETTY_FUNCTION__, unit);
  exponents = it->second->unitArray();
  return it->second->toSI(x, unit);
}

double UnitEngine::fromSI(double x, const std::string& unit) const try {
  const auto it = byUnit_.find(unit);
  if (it == byUnit_.end()) throw ErrorUnit(__PRETTY_FUNCTION__, unit);
  return it->second->fromSI(x, unit);
} catch (Error& e) {
  // Also reached by an Error from the dimension's own conversion, so the message gains this
  // function's name either way.
  e.append(__PRETTY_FUNCTION__);
  throw;
}

double UnitEngine::factor(const std::string& unit) const {
  // Matches toSI, which leaves the number of a not-set unit as it is.
  if (unit == invalidUnit) return 1.0;
  const auto it = byUnit_.find(unit);
  if (it == byUnit_.end()) throw ErrorUnit(__PRETTY_FUNCTION__, unit);
  return it->second->findUnit(unit).second;
}

const Dimension* UnitEngine::pdimension(std::string unit) const try {
  // Only this lookup trims the text; toSI, fromSI and factor search for it exactly as given.
  trim(unit);
  const auto it = byUnit_.find(unit);
  if (it == byUnit_.end()) throw ErrorUnit(__PRETTY_FUNCTION__, unit);
  return it->second;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void UnitEngine::printUnits() const {
  std::cout << "{ ";
  for (const Dimension& dimension : dimensions_) {
    std::string exponentText;
    dimension.unitArray().tostring(exponentText);
    std::cout << '"' << exponentText << "\": ";
    pdimension(dimension.SIunit())->printUnits();
    std::cout << ", " << std::endl;
  }
  std::cout << '}' << std::endl;
}

// Starts a walk over the dimensions that next() continues. The position is kept in the engine
// itself, so two walks at once would disturb each other. At the end, next() stays there.
UnitEngine::const_iterator UnitEngine::begin() const {
  cursor_ = byDescription_.begin();
  return cursor_;
}

UnitEngine::const_iterator UnitEngine::next() const {
  if (cursor_ != byDescription_.end()) ++cursor_;
  return cursor_;
}
