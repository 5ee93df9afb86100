/*
 * Moves components between two phases, each by its own fraction theta. The calculation writes
 * equal and opposite rates into phases, lets bound scale them all by one common factor so that no
 * inlet is overdrawn, and only then completes the phases, whose fractions depend on the scaled
 * rates.
 */
#include "orvan/units/MultiReactionTransfer.h"

#include <string>

#include "ReactionLog.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/phases/Mass.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using reactionlog::printed;

const std::string MultiReactionTransfer::type_{MultiReactionTransfer::typeName};

namespace {
constexpr double tiny = 2.220446049250313e-15;  // transfers above -tiny never bound
}

MultiReactionTransfer::MultiReactionTransfer(Orvan::Persistency::Defaults defaults, uint32_t id,
                                             Persistency* store, Persistent* parent,
                                             Persistent* root)
    : MultiReaction<2>(defaults, id, store, parent, root),
      factor("factor", "bounding factor to prevent negative flows", 1.0, "", nullptr) {
  ORVAN_LOG(3, "Entered in " << id);
  if (NCOMPONENTS == 0) throw ErrorRunTime(__PRETTY_FUNCTION__, "no components defined");
  addComponentVectorVariable(theta, "theta", "Fractional conversion or stage cut", Value(0.5, ""));
  addVariable(factor);
  for (Quantity& t : theta) t.setInput();
}

MultiReactionTransfer::~MultiReactionTransfer() = default;

void MultiReactionTransfer::calculate(int) {
  const char* function = "virtual void MultiReactionTransfer::calculate(int)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    resetErrors();
    if (!checkPhases_()) return;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const auto c = static_cast<std::size_t>(i);
      const Value& f0 = outp[0]->flow(i);
      const Value& f1 = outp[1]->flow(i);
      // This equals theta * (f0 + f1) - f1, so phase 1 ends up with the share theta of the total.
      // With f0 = 3, f1 = 1 and theta = 0.5, d is 1.5 - 0.5 = 1 and both phases end at 2.
      const Value d = f0 * theta[c] + f1 * (theta[c] - One);
      phases[1].ndotcomps[c] = d;
      phases[0].ndotcomps[c] = -d;
    }
    bound();
    completePhases_();
    setCalculated();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void MultiReactionTransfer::bound() {
  ORVAN_LOG(3, "Entered for " << fullTag());
  factor = One;
  for (int k = 0; k < nPhases.value && k < static_cast<int>(phases.size()); ++k) {
    const auto s = static_cast<std::size_t>(k);
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const Value& f = outp[s]->flow(i);
      const Value& r = phases[s].ndotcomps[static_cast<std::size_t>(i)];
      ORVAN_LOG(4, "Bounding component " << i << " in side " << k << ", inlet = " << printed(f)
                                         << " rate = " << printed(r));
      // The test uses the factor found so far, so it only goes down. For f = 1 and r = -4 it
      // becomes 0.25. Requiring r below -tiny also keeps the division away from zero.
      if (r.toDouble() < -tiny && r * factor < -f) {
        setWarning("Conversion too high for component " + components[i]->name() +
                   " in MultiReactionTransfer");
        factor = -f / r;
      }
    }
  }
  // Scaling waits until both phases are searched; one factor for all keeps gains and losses equal
  // and the proportions between components unchanged.
  for (PhaseTotal& phase : phases)
    for (int i = 0; i < NCOMPONENTS; ++i) {
      Value& flow = phase.ndotcomps[static_cast<std::size_t>(i)];
      flow = flow * factor;
    }
  ORVAN_LOG(4, "factor = " << printed(factor));
}
