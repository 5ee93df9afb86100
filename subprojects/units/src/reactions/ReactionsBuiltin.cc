/*
 * Defines reactions whose stoichiometry is fixed in code. Most constructors hand one constant
 * table row to setChemistry, which sets the key component and the coefficients that ReactionYield
 * later uses to turn a rate into flows. The equilibrium variants join such a reaction with
 * ReactionEquilibrium and take their chemistry from the reaction base; methane oxidation takes it
 * from the general hydrocarbon class instead. ReactionYield is a virtual base, so each most
 * derived class has to initialize it itself, and the initializers for it in the intermediate
 * classes are then ignored.
 */
#include "orvan/units/ReactionsBuiltin.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "orvan/components/ListComponents.h"
#include "orvan/components/ParameterVolp.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Value.h"

using Orvan::Persistency::Defaults;

// Each class owns a type_ string made from its typeName. The order of static initialization across
// source files is not fixed, so static objects elsewhere should not read these strings while they
// are being constructed.
const std::string ReactionWaterGasShift::type_{ReactionWaterGasShift::typeName};
const std::string ReactionWaterGasShiftEquilibrium::type_{
    ReactionWaterGasShiftEquilibrium::typeName};
const std::string ReactionOxidationEquilibriumCH4::type_{ReactionOxidationEquilibriumCH4::typeName};
const std::string ReactionOxidationCO::type_{ReactionOxidationCO::typeName};
const std::string ReactionWaterGasC::type_{ReactionWaterGasC::typeName};
const std::string ReactionReformingCH4::type_{ReactionReformingCH4::typeName};
const std::string ReactionReformingEquilibriumCH4::type_{ReactionReformingEquilibriumCH4::typeName};
const std::string ReactionReformingC2H6::type_{ReactionReformingC2H6::typeName};
const std::string ReactionReformingEquilibriumC2H6::type_{
    ReactionReformingEquilibriumC2H6::typeName};
const std::string ReactionReformingC3H8::type_{ReactionReformingC3H8::typeName};
const std::string ReactionReformingEquilibriumC3H8::type_{
    ReactionReformingEquilibriumC3H8::typeName};
const std::string ReactionOxidationMeOH::type_{ReactionOxidationMeOH::typeName};
const std::string ReactionReformingMeOH::type_{ReactionReformingMeOH::typeName};
const std::string ReactionReformingEquilibriumMeOH::type_{
    ReactionReformingEquilibriumMeOH::typeName};
const std::string ReactionSynthesisNH3::type_{ReactionSynthesisNH3::typeName};
const std::string ReactionSynthesisEquilibriumNH3::type_{ReactionSynthesisEquilibriumNH3::typeName};
const std::string ReactionOxidationN2::type_{ReactionOxidationN2::typeName};
const std::string ReactionOxidationEquilibriumN2::type_{ReactionOxidationEquilibriumN2::typeName};
const std::string ReactionOxidationNH3::type_{ReactionOxidationNH3::typeName};
const std::string ReactionOxidationPhenol::type_{ReactionOxidationPhenol::typeName};

namespace {

// One component's share in a reaction. The coefficients are relative to the rate: a rate of 4
// changes a component with nu = -0.5 by -2.
struct Term {
  std::string_view name;  // exact name in the component list; empty: no term
  double nu;              // molar coefficient, negative for a reactant
};

// The key component and the terms in the order they are set.
struct Chemistry {
  // Should also appear among the terms with a nonzero coefficient, because the "z" option divides
  // by the key's coefficient.
  std::string_view key;
  // Rows with fewer than four components leave the last elements value-initialized, which makes
  // their names empty, and setChemistry skips them. A reaction with five components needs a larger
  // array.
  std::array<Term, 4> terms;
};

// Balanced in C, H, N and O as written (the tests check every row). The directions are the stored
// ones: the water-gas shift consumes CO2 and H2, the ammonia "synthesis" decomposes NH3 at a
// positive rate, and nitrogen oxidation is written per NO2.
constexpr Chemistry waterGasShift{"CO2", {{{"CO", 1}, {"H2O", 1}, {"CO2", -1}, {"H2", -1}}}};
// Written per CO, hence the half O2: one oxygen atom from CO and one from O2 make up the two in
// CO2.
constexpr Chemistry oxidationCO{"CO", {{{"CO", -1}, {"O2", -0.5}, {"CO2", 1}}}};
constexpr Chemistry waterGasC{"C", {{{"C", -1}, {"H2O", -1}, {"CO", 1}, {"H2", 1}}}};
// The three alkane rows follow one pattern: n carbon atoms take n H2O and give n CO and 2n + 1 H2,
// so H2 is 3, 5 and 7 for n = 1, 2 and 3.
constexpr Chemistry reformingCH4{"CH4", {{{"CH4", -1}, {"H2O", -1}, {"CO", 1}, {"H2", 3}}}};
constexpr Chemistry reformingC2H6{"C2H6", {{{"C2H6", -1}, {"H2O", -2}, {"CO", 2}, {"H2", 5}}}};
constexpr Chemistry reformingC3H8{"C3H8", {{{"C3H8", -1}, {"H2O", -3}, {"CO", 3}, {"H2", 7}}}};
// Oxygen check: 1 from the alcohol and 3 from 1.5 O2 equal 2 in CO2 and 2 in two H2O.
constexpr Chemistry oxidationMeOH{"CH4O", {{{"CH4O", -1}, {"O2", -1.5}, {"CO2", 1}, {"H2O", 2}}}};
constexpr Chemistry reformingMeOH{"CH4O", {{{"CH4O", -1}, {"H2O", -1}, {"CO2", 1}, {"H2", 3}}}};
constexpr Chemistry synthesisNH3{"NH3", {{{"N2", 0.5}, {"H2", 1.5}, {"NH3", -1}}}};
// The key coefficient is -0.5 rather than -1, so the rate is twice the N2 consumed: 10 of N2 at z
// = 0.1 consumes 1 and gives a rate of 2, which is also the NO2 formed.
constexpr Chemistry oxidationN2{"N2", {{{"N2", -0.5}, {"O2", -1}, {"NO2", 1}}}};
constexpr Chemistry oxidationNH3{"NH3", {{{"NH3", -1}, {"O2", -0.75}, {"N2", 0.5}, {"H2O", 1.5}}}};
// Oxygen check: 1 from phenol and 14 from seven O2 equal 12 in six CO2 and 3 in three H2O.
constexpr Chemistry oxidationPhenol{"C6H6O", {{{"C6H6O", -1}, {"O2", -7}, {"CO2", 6}, {"H2O", 3}}}};

// Key component first, then every term; the first name missing from the list is refused and nothing
// has been changed by then except the terms before it, which die with the half-built reaction.
void setChemistry(Reaction& r, const Chemistry& c, const char* constructor) {
  // The caller passes its own __PRETTY_FUNCTION__, so a refused name is reported with the
  // constructor of the reaction concerned and not with this helper.
  try {
    r.keycomp = components.lookup(std::string(c.key));
    for (const Term& t : c.terms)
      if (!t.name.empty()) r.setcoeff(std::string(t.name), t.nu);
  } catch (Error& e) {
    e.append(constructor);
    throw;
  }
}

// Water-gas-shift constant: log10(1/K) as a polynomial in ln(T/K).
const ParameterVolp& waterGasShiftCorrelation() {
  // Constructed at the first call and shared by all later ones; the language makes this
  // initialization thread-safe.
  static const ParameterVolp q(538.9465935088, -288.551283547, 62.1649159321, -6.7392844104,
                               0.3668801319, -0.0080009178);
  return q;
}

}  // namespace

// The key is CO2, so a positive rate forms CO and H2O. With 10 of CO2, 2 of H2 and z = 0.3 the
// requested rate is 3, but H2 runs out first and bound cuts the rate to just under 2.
ReactionWaterGasShift::ReactionWaterGasShift(Defaults defaults, uint32_t id, Persistency* store,
                                             Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered for " << id);
  setChemistry(*this, waterGasShift, __PRETTY_FUNCTION__);
}

ReactionWaterGasShift::~ReactionWaterGasShift() = default;

// The key component and the coefficients come from the ReactionWaterGasShift base. The constructor
// itself only adds Kgibbs, which starts at 1.
ReactionWaterGasShiftEquilibrium::ReactionWaterGasShiftEquilibrium(Defaults defaults, uint32_t id,
                                                                   Persistency* store,
                                                                   Persistent* parent,
                                                                   Persistent* root)
    : ReactionYield(defaults, id, store, parent, root),
      ReactionWaterGasShift(defaults, id, store, parent, root),
      ReactionEquilibrium(defaults, id, store, parent, root),
      Kgibbs("Kgibbs", "Equilibrium constant from Gibbs free energies", 1.0, "", nullptr) {
  ORVAN_LOG(3, "Entered for " << id);
  addVariable(Kgibbs);
}

ReactionWaterGasShiftEquilibrium::~ReactionWaterGasShiftEquilibrium() = default;

void ReactionWaterGasShiftEquilibrium::calculateKSollwert() try {
  // Value arithmetic throughout, so that K carries the derivatives of Teq into the host's Newton
  // solution. ParameterVolp refuses a Teq at or below 0 K.
  static const Value kelvin(1.0, "K");  // built once
  // Dividing by one kelvin strips the unit, because the correlation works on the bare number of
  // kelvins.
  const Value q = waterGasShiftCorrelation().eval(Teq / kelvin);
  // The correlation yields log10(1/K), hence the minus sign; the factor ln 10 turns the power of
  // ten into exp. A q of 1 gives K = 0.1 and a q of -2 gives K = 100.
  K = exp(-std::log(10.0) * q);
  // Set to one on every call, so that no other value of Kgibbs outlasts a new K.
  Kgibbs = One;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

namespace {
// The caller's "x" and "y" win; only missing ones become methane's.
Defaults methane(Defaults defaults) {
  defaults("x", 1)("y", 4);
  return defaults;
}
}  // namespace

// No table row is used here: ReactionOxidationHydrocarbon builds the stoichiometry from x and y.
// With 1 and 4 that is CH4 at -1, O2 at -2, CO2 at 1 and H2O at 2. A caller's own x and y change
// the fuel despite the class name.
ReactionOxidationEquilibriumCH4::ReactionOxidationEquilibriumCH4(Defaults defaults, uint32_t id,
                                                                 Persistency* store,
                                                                 Persistent* parent,
                                                                 Persistent* root)
    : ReactionYield(defaults, id, store, parent, root),
      ReactionOxidationHydrocarbon(methane(defaults), id, store, parent, root),
      ReactionEquilibrium(methane(defaults), id, store, parent, root) {
  ORVAN_LOG(3, "Entered for " << id);
}

ReactionOxidationEquilibriumCH4::~ReactionOxidationEquilibriumCH4() = default;

// The key coefficient is -1, so the rate equals the CO consumed: 8 of CO at z = 0.5 gives a rate
// of 4 and uses 2 of O2.
ReactionOxidationCO::ReactionOxidationCO(Defaults defaults, uint32_t id, Persistency* store,
                                         Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  setChemistry(*this, oxidationCO, __PRETTY_FUNCTION__);
}

ReactionOxidationCO::~ReactionOxidationCO() = default;

// The key is carbon itself. If the component list marks it as a solid, bound also flags it as a
// vanishing heterogeneous reactant when the rate has to be cut back for it.
ReactionWaterGasC::ReactionWaterGasC(Defaults defaults, uint32_t id, Persistency* store,
                                     Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  setChemistry(*this, waterGasC, __PRETTY_FUNCTION__);
}

ReactionWaterGasC::~ReactionWaterGasC() = default;

// Two moles become four, so the total flow grows by twice the rate; postcalc therefore sums the
// total anew from the component flows.
ReactionReformingCH4::ReactionReformingCH4(Defaults defaults, uint32_t id, Persistency* store,
                                           Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered");
  setChemistry(*this, reformingCH4, __PRETTY_FUNCTION__);
}

ReactionReformingCH4::~ReactionReformingCH4() = default;

// Adds no coefficients of its own, so a change to the reformingCH4 row reaches this class as well.
// The same holds for the other equilibrium variants built on a table row.
ReactionReformingEquilibriumCH4::ReactionReformingEquilibriumCH4(Defaults defaults, uint32_t id,
                                                                 Persistency* store,
                                                                 Persistent* parent,
                                                                 Persistent* root)
    : ReactionYield(defaults, id, store, parent, root),
      ReactionReformingCH4(defaults, id, store, parent, root),
      ReactionEquilibrium(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered for " << id);
}

ReactionReformingEquilibriumCH4::~ReactionReformingEquilibriumCH4() = default;

// Needs two H2O per C2H6. With 3 of C2H6 and 4 of H2O the steam limits the rate to 2, even when z
// asks for full turnover.
ReactionReformingC2H6::ReactionReformingC2H6(Defaults defaults, uint32_t id, Persistency* store,
                                             Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered");
  setChemistry(*this, reformingC2H6, __PRETTY_FUNCTION__);
}

ReactionReformingC2H6::~ReactionReformingC2H6() = default;

ReactionReformingEquilibriumC2H6::ReactionReformingEquilibriumC2H6(Defaults defaults, uint32_t id,
                                                                   Persistency* store,
                                                                   Persistent* parent,
                                                                   Persistent* root)
    : ReactionYield(defaults, id, store, parent, root),
      ReactionReformingC2H6(defaults, id, store, parent, root),
      ReactionEquilibrium(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered for " << id);
}

ReactionReformingEquilibriumC2H6::~ReactionReformingEquilibriumC2H6() = default;

// Three H2O per C3H8, and four moles become ten, the largest gain in moles among the reforming
// rows.
ReactionReformingC3H8::ReactionReformingC3H8(Defaults defaults, uint32_t id, Persistency* store,
                                             Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  setChemistry(*this, reformingC3H8, __PRETTY_FUNCTION__);
}

ReactionReformingC3H8::~ReactionReformingC3H8() = default;

ReactionReformingEquilibriumC3H8::ReactionReformingEquilibriumC3H8(Defaults defaults, uint32_t id,
                                                                   Persistency* store,
                                                                   Persistent* parent,
                                                                   Persistent* root)
    : ReactionYield(defaults, id, store, parent, root),
      ReactionReformingC3H8(defaults, id, store, parent, root),
      ReactionEquilibrium(defaults, id, store, parent, root) {}

ReactionReformingEquilibriumC3H8::~ReactionReformingEquilibriumC3H8() = default;

// The component is looked up as "CH4O", the name used in the table; the MeOH of the class name
// plays no part in the lookup.
ReactionOxidationMeOH::ReactionOxidationMeOH(Defaults defaults, uint32_t id, Persistency* store,
                                             Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  setChemistry(*this, oxidationMeOH, __PRETTY_FUNCTION__);
}

ReactionOxidationMeOH::~ReactionOxidationMeOH() = default;

// Goes all the way to CO2 and takes one H2O per CH4O, unlike the alkane rows, which stop at CO.
ReactionReformingMeOH::ReactionReformingMeOH(Defaults defaults, uint32_t id, Persistency* store,
                                             Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  setChemistry(*this, reformingMeOH, __PRETTY_FUNCTION__);
}

ReactionReformingMeOH::~ReactionReformingMeOH() = default;

ReactionReformingEquilibriumMeOH::ReactionReformingEquilibriumMeOH(Defaults defaults, uint32_t id,
                                                                   Persistency* store,
                                                                   Persistent* parent,
                                                                   Persistent* root)
    : ReactionYield(defaults, id, store, parent, root),
      ReactionReformingMeOH(defaults, id, store, parent, root),
      ReactionEquilibrium(defaults, id, store, parent, root) {}

ReactionReformingEquilibriumMeOH::~ReactionReformingEquilibriumMeOH() = default;

// NH3 is the key with coefficient -1, so forming ammonia from N2 and H2 takes a negative rate.
// Then N2 and H2 are the components that bound can run into.
ReactionSynthesisNH3::ReactionSynthesisNH3(Defaults defaults, uint32_t id, Persistency* store,
                                           Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered");
  setChemistry(*this, synthesisNH3, __PRETTY_FUNCTION__);
}

ReactionSynthesisNH3::~ReactionSynthesisNH3() = default;

ReactionSynthesisEquilibriumNH3::ReactionSynthesisEquilibriumNH3(Defaults defaults, uint32_t id,
                                                                 Persistency* store,
                                                                 Persistent* parent,
                                                                 Persistent* root)
    : ReactionYield(defaults, id, store, parent, root),
      ReactionSynthesisNH3(defaults, id, store, parent, root),
      ReactionEquilibrium(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered for " << id);
}

ReactionSynthesisEquilibriumNH3::~ReactionSynthesisEquilibriumNH3() = default;

// The z of this reaction refers to N2, while its rate counts NO2. Changing the row to another
// basis would change the meaning of every given conv.
ReactionOxidationN2::ReactionOxidationN2(Defaults defaults, uint32_t id, Persistency* store,
                                         Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered");
  setChemistry(*this, oxidationN2, __PRETTY_FUNCTION__);
}

ReactionOxidationN2::~ReactionOxidationN2() = default;

// Shares the NO2 basis of ReactionOxidationN2. A constant used with this reaction has to belong to
// half an N2 plus one O2 giving one NO2, since a doubled equation would square it.
ReactionOxidationEquilibriumN2::ReactionOxidationEquilibriumN2(Defaults defaults, uint32_t id,
                                                               Persistency* store,
                                                               Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root),
      ReactionOxidationN2(defaults, id, store, parent, root),
      ReactionEquilibrium(defaults, id, store, parent, root) {
  ORVAN_LOG(3, "Entered for " << id);
}

ReactionOxidationEquilibriumN2::~ReactionOxidationEquilibriumN2() = default;

// The product is N2, not a nitrogen oxide. Four NH3 take three O2 and give two N2 and six H2O.
ReactionOxidationNH3::ReactionOxidationNH3(Defaults defaults, uint32_t id, Persistency* store,
                                           Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  setChemistry(*this, oxidationNH3, __PRETTY_FUNCTION__);
}

ReactionOxidationNH3::~ReactionOxidationNH3() = default;

// Seven O2 per phenol make oxygen the likely limit: 1 of phenol with 3.5 of O2 can reach a z of
// only about 0.5.
ReactionOxidationPhenol::ReactionOxidationPhenol(Defaults defaults, uint32_t id, Persistency* store,
                                                 Persistent* parent, Persistent* root)
    : ReactionYield(defaults, id, store, parent, root) {
  setChemistry(*this, oxidationPhenol, __PRETTY_FUNCTION__);
}

ReactionOxidationPhenol::~ReactionOxidationPhenol() = default;
