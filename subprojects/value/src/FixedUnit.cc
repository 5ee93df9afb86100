/*
 * Looks a unit up once, taking its offset as the SI value of zero.
 */
#include "orvan/value/FixedUnit.h"

#include "orvan/value/UnitEngine.h"

FixedUnit::FixedUnit(const std::string& unit)
    : unit_(unsetUnitExponent), factor_(unitEngine.factor(unit)), offset_(0.0) {
  offset_ = unitEngine.toSI(0.0, unit, unit_);
  packed_ = PackedUnit(unit_);
}
