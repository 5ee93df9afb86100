/*
 * Holds what a reaction in a single phase needs: its rates, its key component, its coefficients in
 * molar and mass form, and helpers for the balance. A phase has to be bound with setout before
 * init or outflow is used, since both go through out_. init then copies the flows into ni and
 * picks the coefficients that match their unit, which actualRate relies on.
 */
#include "orvan/units/Reaction.h"

#include <cmath>
#include <limits>
#include <string>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/phases/Mass.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/UnitArray.h"

const std::string Reaction::type_{Reaction::typeName};

Reaction::Reaction(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      // The rate units come from the bound phase (setout).
      conv("conv", "Rate of Reaction", 0.0, UnitArray(unsetUnitExponent), nullptr),
      actconv("actconv", "Actual rate of Reaction", 0.0, UnitArray(unsetUnitExponent), nullptr),
      z("z", "Fractional conversion in terms of key component", 0.0, "", nullptr),
      keycomp("keycomp", "Key component", -1, nullptr) {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered for " << id);
  if (NCOMPONENTS == 0) throw ErrorRunTime(function, "no components defined");
  addVariable(conv);
  addVariable(actconv);
  actconv.setOutput();
  addVariable(z);
  addVariable(keycomp);
  addComponentVectorVariable(coeff, "coeff", "Molar stoichiometric coefficient", Value(0.0, ""));
  addComponentVectorVariable(coeffm, "coeffm", "Mass based stoichiometric coefficient",
                             Value(0.0, ""));
  // Comes after the variables are registered; z is marked as output afterwards, so the mark does
  // not depend on what was read.
  if (store) readParameters(store);
  z.setOutput();
  ni.assign(static_cast<std::size_t>(NCOMPONENTS), Value(0.0));
  active_ = &coeff;
  ORVAN_LOG(4, "Done");
}

Reaction::~Reaction() { ORVAN_LOG(3, "Entered in " << id()); }

// The phase is kept as a plain pointer, not owned, so it must outlive its use here. Its first flow
// supplies the rate unit, which requires at least one component.
void Reaction::setout(Phase::Mass* phase) {
  const UnitArray unit = phase->flow(0).unit();
  actconv.forceUnit(unit);
  conv.forceUnit(unit);
  out_ = phase;
}

void Reaction::init() {
  static const UnitArray massFlow = Value(1.0, "kg/s").unit();
  static const UnitArray molarFlow = Value(1.0, "kmol/s").unit();
  for (std::size_t i = 0; i < ni.size(); ++i) {
    // Whole copies: value, derivatives and the phase's unit, whatever the last one was.
    const Value& flow = out_->flow(static_cast<int>(i));
    ni[i].forceUnit(flow.unit());
    ni[i] = flow;
  }
  if (ni.empty()) return;
  if (ni[0].unit() == massFlow)
    active_ = &coeffm;
  else if (ni[0].unit() == molarFlow)
    active_ = &coeff;
  else
    throw ErrorRunTime(__PRETTY_FUNCTION__, "incorrect units for ni");
}

Value& Reaction::outflow(int i) const { return out_->flow(i); }

Value Reaction::actualRate(int i) const {
  return (*active_)[static_cast<std::size_t>(i)] * actconv;
}

// Adds a rate to a flow and turns a leftover of pure rounding into 0. For flow = 0.3 and rate =
// -(0.1 * 3) the sum is about -5.6e-17, below 8.9e-16 * 0.3, and becomes 0. Subtracting a constant
// rather than assigning 0 keeps the derivatives of the sum.
Value Reaction::remaining(const Value& flow, const Value& rate) {
  Value sum = flow + rate;
  // The rounding of flow + rate is at most one unit in the last place of the flow; a
  // consumption within four of them of the flow is the whole flow.
  constexpr double roundoff = 4.0 * std::numeric_limits<double>::epsilon();
  const double left = sum.toDouble();
  if (rate.toDouble() < 0.0 && left != 0.0 &&
      std::fabs(left) <= roundoff * std::fabs(flow.toDouble()))
    sum = sum - Value(left, sum.unit());
  return sum;
}

// Sets both forms together so that they cannot drift apart: nu = -1 at a molar mass of 16 gives -1
// and -16.
void Reaction::setcoeff(int i, double nu) {
  const auto k = static_cast<std::size_t>(i);
  coeff[k] = Value(nu, "");
  coeffm[k] = Value(components[i]->MW().toDouble() * nu, "");
}

void Reaction::setcoeff(const std::string& name, double nu) {
  setcoeff(components[name]->id(), nu);
}
