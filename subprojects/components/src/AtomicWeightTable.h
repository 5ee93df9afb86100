#pragma once
// The literal atomic weights used by FormulaParser.
#include <cstddef>

struct AtomicWeight {
  const char* symbol;
  double weight;  // kg/kmol
};

extern const AtomicWeight atomicWeightTable[];
extern const std::size_t atomicWeightTableSize;
