#pragma once
// The ready-made compositions that the phases' set-ups write: each is computed in full
// before anything is assigned, so that a composition that cannot be formed (a division
// by a zero sum) can be refused without touching the phase.
#include <string>
#include <vector>

#include "orvan/value/Value.h"

class Quantity;

namespace Phase::composition {

// Molar masses of the components of the global list, kg/kmol, as plain numbers.
std::vector<double> molarMasses();
// Their reciprocals, kmol/kg.
std::vector<double> inverseMolarMasses();

// Each weight divided by the sum of all weights (a dimensionless Value sum from Zero).
std::vector<Value> proportional(const std::vector<double>& weights);
// The weights with the one of component k set to 0.
std::vector<double> without(std::vector<double> weights, int k);
// n copies of each.
std::vector<Value> uniform(int n, const Value& each);
// n copies of each, with element k replaced by key.
std::vector<Value> keyed(int n, const Value& each, int k, const Value& key);
// The values with element k replaced by key, whatever its unit.
std::vector<Value> replaced(const std::vector<Value>& values, int k, const Value& key);
// numbers[i] in the unit text.
std::vector<Value> inUnit(const std::vector<double>& numbers, const std::string& unit);

// Profile values over the component index with t = i / (n - 1): a half cosine that is 0 at
// both ends and 1 in the middle, and a quarter cosine that falls from 1 to 0 (or rises).
std::vector<double> symmetricalProfile(int n);
std::vector<double> asymmetricalProfile(int n, bool rising);
// Fractions blend + (1 - n blend) p_i / sum(p): every component gets at least the blend.
std::vector<Value> blended(const std::vector<double>& profile, double blend);

// Whether every number is finite.
bool finite(const std::vector<Value>& values);
// Assigns element by element under the unit rules of Value; a failure leaves the elements
// before it assigned.
void assign(std::vector<Quantity>& target, const std::vector<Value>& values);
// Value and derivatives 0, unit kept.
void clear(std::vector<Quantity>& target);

}  // namespace Phase::composition
