/*
 * Adds the electrical side of a stack of cells to a two-phase reaction. The reaction rate conv
 * fixes the current, the equilibrium constants Kin and Kout fix the open circuit voltage, and both
 * together give cell voltage, stack voltage and power. The rate, the actual temperature and the
 * two phases in outp must therefore be in place before calculateEquilibrium runs. At its end the
 * set points that are not the chosen input are made to follow the results.
 */
#include "orvan/units/MultiReactionElectrochemical.h"

#include <cmath>
#include <string>

#include "ReactionLog.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Mass.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using reactionlog::printed;

const std::string MultiReactionElectrochemical::type_{MultiReactionElectrochemical::typeName};

MultiReactionElectrochemical::MultiReactionElectrochemical(Orvan::Persistency::Defaults defaults,
                                                           uint32_t id, Persistency* store,
                                                           Persistent* parent, Persistent* root)
    : MultiReaction<2>(defaults, id, store, parent, root),
      action("action", "Cell action 1 for fuelcell and -1 for electrolyzers", 1.0, "", nullptr),
      Teq("Teq", "Equilibrium temperature", 298.15, "K", nullptr),
      Tact("Tact", "Actual temperature", 298.15, "K", nullptr),
      deltaT("deltaT", "Temperature approach to equilibrium", 0.0, "K", nullptr),
      Kin("Kin", "Equilibrium constant at inlet stream compositions", 1.0, "", nullptr),
      Kout("Kout", "Equilibrium constant at outlet stream compositions", 1.0, "", nullptr),
      H("H", "Cell length", 0.595, "m", nullptr),
      W("W", "Cell width", 1.195, "m", nullptr),
      A("A", "Cell area", 0.0, "m2", nullptr),
      nCells("nCells", "Number of cells in a stack", 40.0, "", nullptr),
      E0("E0", "Thermodynamic voltage", 0.0, "V", nullptr),
      E("E", "Open circuit voltage OCV", 0.0, "V", nullptr),
      Rarea("Rarea", "Areic electrical resistance", 0.0, "ohm*m2", nullptr),
      F("F", "Faraday constant", 96485339.9, "C/kmol", nullptr),
      J("J", "Average value of current density", 0.0, "A/m2", nullptr),
      Jset("Jset", "Set current density used if J option", 0.0, "A/m2", nullptr),
      I("I", "Current", 1.0, "A", nullptr),
      Iset("Iset", "Set current used if I option", 0.0, "A", nullptr),
      Voffset("Voffset", "Correction to cell voltage to account for the effect of the microscale",
              0.0, "V", nullptr),
      V("V", "Cell voltage", 0.0, "V", nullptr),
      Vset("Vset", "Set cell voltage used if V option", 0.0, "V", nullptr),
      Vstack("Vstack", "Stack voltage", 0.0, "V", nullptr),
      Power("Power", "Stack net power output", 1.0, "W", nullptr),
      PowerDensity("PowerDensity", "Stack areic power density", 0.0, "W/m2", nullptr),
      option("option", "Calculation option", "z", nullptr),
      averageOption("averageOption", "Composition average option", "log", nullptr) {
  ORVAN_LOG(3, "Entered in " << id);
  for (Quantity* q : {&action, &Teq,    &Tact,    &deltaT, &Kin,   &Kout,   &H,     &W,
                      &A,      &nCells, &E0,      &E,      &Rarea, &F,      &J,     &Jset,
                      &I,      &Iset,   &Voffset, &V,      &Vset,  &Vstack, &Power, &PowerDensity})
    addVariable(*q);
  addVariable(option);
  addVariable(averageOption);
  // Vset, Iset and Jset are not marked as outputs, since option decides which of them is a given
  // value and which merely follows.
  for (Quantity* q : {&Tact, &A, &Rarea, &J, &I, &V, &Power, &PowerDensity}) q->setOutput();
}

MultiReactionElectrochemical::~MultiReactionElectrochemical() = default;

// Multiplies (x * P)^-nu over both phases, so reactants raise K and products lower it, the inverse
// of the usual constant. With x = 0.5, P = 4 and nu = -1 the factor is 1 / 2^-1 = 2; with nu = 1
// it is 0.5. A fraction that is not above 0 is left out, which keeps zero and negative bases away
// from pow.
Value MultiReactionElectrochemical::calceqconst(const Value& P0, const Value& P1, const Vector& x0,
                                                const Vector& x1) const {
  ORVAN_LOG(3, " Entered for " << tag());
  static const Value one(1.0, "");  // built once: the constant is asked at every residual
  Value K(one);
  const Value* pressures[2] = {&P0, &P1};
  const Vector* fractions[2] = {&x0, &x1};
  for (int i = 0; i < NCOMPONENTS; ++i)
    for (std::size_t k = 0; k < 2; ++k) {
      const Value& nu = coeffv[k][static_cast<std::size_t>(i)];
      const Value& x = (*fractions[k])[i];
      // A NaN coefficient counts as taking part, as every number that is not 0.
      if (nu.toDouble() != 0.0 && x.toDouble() > 0.0) K = K / pow(x * *pressures[k], nu);
      ORVAN_LOG(4, "x" << k << "[" << i << "] = " << printed(x));
    }
  return K;
}

void MultiReactionElectrochemical::calculateEquilibrium(const Value& P0, const Value& P1) {
  const char* function =
      "void MultiReactionElectrochemical::calculateEquilibrium(const Value&, const Value&)";
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    A = W * H;
    // Two electrons pass per turn of the reaction, and the cells are in series: each carries the
    // same current and converts 1 / nCells of the rate. For conv = 4e-6 kmol/s and 40 cells, 2 *
    // 96485339.9 * 4e-6 / 40 gives about 19.3 A, and over 0.595 m * 1.195 m a J of about 27.1
    // A/m2.
    I = 2.0 * F * conv / nCells;
    J = I / A;
    Teq = Tact + deltaT;
    if (logs(4)) {
      // A trace never throws: the fraction of "O2" is shown only where the list has it.
      ComponentListInterface& list = componentList(function);
      int o2 = -1;
      for (int i = 0; i < list.size(); ++i)
        if (list.name(i) == "O2") o2 = i;
      std::ostringstream o2text;
      if (o2 >= 0 && outp[1] != nullptr)
        o2text << " outp[1]->x[O2] = " << printed(outp[1]->frac(o2));
      ORVAN_LOG(4, "Teq = " << printed(Teq) << " P0 = " << printed(P0) << " P1 = " << printed(P1)
                            << o2text.str());
    }
    const Vector x0(outp[0]->fracs());
    const Vector x1(outp[1]->fracs());
    // Called before the voltages are formed, so that cell parameters it sets take effect in this
    // same pass.
    calculateCellParameters(P0, P1, x0, x1);
    Kout = calceqconst(P0, P1, x0, x1);
    ORVAN_LOG(4, "Kin = " << printed(Kin));
    ORVAN_LOG(4, "Kout = " << printed(Kout));
    // The options differ noticeably when the constants lie apart: for Kin = 1 and Kout = 4 the
    // mean is 2.5 for linear, 4 for outlet and 3 / ln 4, about 2.16, for log.
    Value Kmean;
    if (averageOption.value == "linear") {
      Kmean = (Kout + Kin) / 2.0;
    } else if (averageOption.value == "outlet") {
      Kmean = Kout;
    } else if (averageOption.value == "log") {
      const double ratio = Kout.toDouble() / Kin.toDouble();
      // Written as a negation so that a NaN ratio is refused too, along with zero and negative
      // ones; isinf covers a Kin of 0 under a positive Kout.
      if (!(ratio > 0.0) || std::isinf(ratio))
        throw ErrorRunTime(function,
                           "no logarithmic mean of Kin = " + std::to_string(Kin.toDouble()) +
                               " and Kout = " + std::to_string(Kout.toDouble()) + " for " + tag());
      // Equal constants: the mean is their limit, the common value; close ones would only
      // lose their digits in 0/0.
      if (std::fabs(ratio - 1.0) < 1e-12)
        Kmean = (Kout + Kin) / 2.0;
      else
        Kmean = (Kout - Kin) / log(Kout / Kin);
    } else {
      throw ErrorBrowsing(function, tag(), averageOption.description(), averageOption.value);
    }
    // Nernst equation for two electrons. The logarithm is added, not subtracted, because
    // calceqconst has the reactants in the numerator.
    E = E0 + ((R * Teq) / (2.0 * F)) * log(Kmean);
    ORVAN_LOG(4, "E = " << printed(E) << " J = " << printed(J) << " V = " << printed(V));
    // With E = 0.95 V, Rarea = 5e-5 ohm*m2, J = 4000 A/m2 and no offset, V is 0.95 - 0.2 = 0.75 V.
    // A negative rate makes J negative, and the resistance then raises V above E.
    V = (E - Rarea * J) + Voffset;
    Vstack = V * nCells;
    Power = Vstack * I;
    // Divided by the area of all cells, so the result equals V * J.
    PowerDensity = (Power / A) / nCells;
    // The set point named by option keeps its given value while the others copy the results; for z
    // all three do.
    if (option.value == "z") {
      Vset = V;
      Iset = I;
      Jset = J;
    } else if (option.value == "V") {
      Iset = I;
      Jset = J;
    } else if (option.value == "I") {
      Vset = V;
      Jset = J;
    } else if (option.value == "J") {
      Iset = I;
      Vset = V;
    } else {
      throw ErrorBrowsing(function, tag(), option.description(), option.value);
    }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
