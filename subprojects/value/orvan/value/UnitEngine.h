#pragma once
// The table of dimensions and units, and the conversions between unit texts and SI.
// Unit texts are matched as whole texts, byte for byte; nothing is parsed.
#include <list>
#include <map>
#include <string>

#include "orvan/value/Dimension.h"
#include "orvan/value/UnitArray.h"

class UnitEngine {
public:
  using Map = std::map<std::string, Dimension*>;
  using const_iterator = Map::const_iterator;

  // Builds the whole table; the argument is not used.
  explicit UnitEngine(int);
  UnitEngine(const UnitEngine&) = delete;
  UnitEngine& operator=(const UnitEngine&) = delete;
  ~UnitEngine() = default;

  void addDimension(std::string description, std::string SIunit, int kmol, int rad, int A, int m,
                    int cd, int kg, int K, int s, int money);
  void addUnit(std::string description, std::string unit, double factor, double offset);

  // x in unit -> SI; exponents receives the unit's dimension. "[invalid unit]" gives the
  // unset marker and x unchanged.
  double toSI(double x, const std::string& unit, UnitArray& exponents) const;
  // SI value x -> unit.
  double fromSI(double x, const std::string& unit) const;
  // Factor of a unit text to SI (1 for "[invalid unit]"); unknown texts fail like toSI.
  double factor(const std::string& unit) const;
  // The dimension holding the unit text, blanks around it ignored.
  const Dimension* pdimension(std::string unit) const;

  void printUnits() const;

  // Iteration over the dimensions in ascending description order through the shared cursor.
  const_iterator begin() const;
  const_iterator next() const;
  const_iterator end() const { return byDescription_.end(); }

  std::size_t size() const { return dimensions_.size(); }

private:
  std::list<Dimension> dimensions_;  // registration order; elements never move
  Map byDescription_;
  Map byUnit_;
  mutable const_iterator cursor_;
};

// The one engine of the process, built at load time before any value with a unit
// (see ValueInitializer.h).
extern UnitEngine& unitEngine;

#include "orvan/value/ValueInitializer.h"
