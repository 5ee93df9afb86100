#pragma once
// Literal rows from which the unit engine builds its table at load time.
#include <cstddef>

struct DimensionRow {
  const char* description;
  const char* siUnit;
  int exponents[9];  // kmol rad A m cd kg K s money
};

struct UnitRow {
  const char* dimension;  // description of the dimension the unit belongs to
  const char* unit;
  double factor;  // SI value = value * factor + offset
  double offset;
};

extern const DimensionRow dimensionTable[];
extern const std::size_t dimensionTableSize;
extern const UnitRow unitTable[];
extern const std::size_t unitTableSize;
