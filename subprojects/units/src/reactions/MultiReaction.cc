/*
 * Balances one reaction whose components are spread over N phases, each phase with its own
 * stoichiometric coefficients. A calculation checks the connected inlets in outp and the key
 * component, lowers the wanted conversion z to an actz that the consumed components can supply,
 * turns it into the rate conv and writes coefficient times rate into phases. So phases holds the
 * change in each phase, not its outgoing flow. The outp pointers start out null and must be set
 * before a calculation gets past its checks.
 */
#include "orvan/units/MultiReaction.h"

#include <sstream>
#include <string>

#include "ReactionLog.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/phases/Mass.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using reactionlog::printed;

template <>
const std::string MultiReaction<2>::type_{MultiReaction<2>::typeName};

template <int N>
MultiReaction<N>::MultiReaction(Orvan::Persistency::Defaults defaults, uint32_t id,
                                Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      nPhases("nPhases", "Number of reacting phases", -1, nullptr),
      z("z", "Set fractional conversion in terms of key component", 0.0, "", nullptr),
      actz("actz", "Actual fractional conversion in terms of key component", 0.0, "", nullptr),
      conv("conv", "Rate of Reaction", 0.0, "kmol/s", nullptr),
      keyphase("keyphase", "Phase the key component is located in", -1, nullptr),
      keycomp("keycomp", "Key component", -1, nullptr) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    if (logs(3)) {
      std::ostringstream options;
      defaults.print_(options);
      ORVAN_LOG(3, "Entered with " << id << " and options = " << options.str());
    }
    addVariable(nPhases);
    addVariable(actz);
    addVariable(z);
    addVariable(conv);
    addVariable(keycomp);
    addVariable(keyphase);
    nPhases = N;
    ORVAN_LOG(4, "Now resizing outp");
    outp.assign(static_cast<std::size_t>(N), nullptr);
    ORVAN_LOG(4, "Now allocating " << N << " reacting phases");
    if (phases.size() != static_cast<std::size_t>(N)) {
      phases.reserve(static_cast<std::size_t>(N));
      for (int k = 0; k < N; ++k)
        phases.emplace_back(defaults.relay("phases[" + std::to_string(k) + "]",
                                           "reacting phase " + std::to_string(k)),
                            0, nullptr, nullptr, nullptr);
    }
    ORVAN_LOG(4, "Now resizing coeffv");
    // A negative count becomes 0, as the cast alone would turn it into a huge size.
    const auto n = static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0);
    // Room first: the registered coefficients must never move.
    coeffv.resize(static_cast<std::size_t>(N));
    for (std::size_t k = 0; k < coeffv.size(); ++k) {
      coeffv[k].reserve(n);
      for (std::size_t i = 0; i < n; ++i) {
        coeffv[k].emplace_back("coeffv[" + std::to_string(k) + "][" + std::to_string(i) + "]",
                               "stoichiometric coefficient for component " + std::to_string(i) +
                                   " " + std::to_string(k),
                               Zero, this);
        addVariable(coeffv[k].back());
      }
    }
    actz.setOutput();
    conv.setOutput();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

template <int N>
MultiReaction<N>::~MultiReaction() {
  ORVAN_LOG(3, "Entered in " << id());
}

// The failed checks end here, so that rates of an earlier calculation do not stay in phases;
// calculateX then follows the cleared flows.
template <int N>
void MultiReaction<N>::emptyPhases_() {
  for (PhaseTotal& phase : phases) {
    for (int i = 0; i < NCOMPONENTS; ++i) phase.ndotcomps[static_cast<std::size_t>(i)].clear();
    phase.calculateX(Orvan::Utility::MassBalanceMode::N);
  }
}

// For calculations that fill ndotcomps themselves, such as the transfer between phases. Bounding k
// by the real size as well keeps the index valid if the variable nPhases was changed.
template <int N>
void MultiReaction<N>::completePhases_() {
  for (int k = 0; k < nPhases.value && k < static_cast<int>(phases.size()); ++k)
    phases[static_cast<std::size_t>(k)].calculateX(Orvan::Utility::MassBalanceMode::N);
}

// Tells whether there is something to calculate. On false the error is already set and phases are
// already emptied, so a caller just returns. Null pointers are looked for before totalFlow is
// called through them.
template <int N>
bool MultiReaction<N>::checkPhases_() {
  auto stop = [this](const char* message) {
    setError(message);
    emptyPhases_();
    return false;
  };
  if (nPhases.value == 0) return stop("No phases, nothing to do");
  if (nPhases.value != N) return stop("Number of reacting phases does not match");
  for (Phase::Mass* phase : outp)
    if (phase == nullptr) return stop("Nothing connected, nothing to do");
  // One phase with flow is enough; a NaN total counts as no flow, since NaN > 0 is false.
  bool empty = true;
  for (Phase::Mass* phase : outp)
    if (phase->totalFlow().toDouble() > 0.0) empty = false;
  if (empty) return stop("Zero inlet streams, bypassing block");
  return true;
}

template <int N>
void MultiReaction<N>::calculate(int) {
  const char* function = "virtual void MultiReaction<N>::calculate(int) [with int N = 2]";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    resetErrors();
    if (!checkPhases_()) return;
    // The key must name a phase and a component, and react: the rate divides by its
    // coefficient.
    if (keyphase.value < 0 || keyphase.value >= N) {
      setError("keyphase " + std::to_string(keyphase.value) + " out of range, bypassing block");
      emptyPhases_();
      return;
    }
    if (keycomp.value < 0 || keycomp.value >= NCOMPONENTS) {
      setError("incorrect keycomp " + std::to_string(keycomp.value) + ", bypassing block");
      emptyPhases_();
      return;
    }
    const auto kp = static_cast<std::size_t>(keyphase.value);
    const auto kc = static_cast<std::size_t>(keycomp.value);
    const Value cK = coeffv[kp][kc];
    if (cK.toDouble() == 0.0) {
      setError("zero stoichiometric coefficient of key component " +
               components[keycomp.value]->name() + ", bypassing block");
      emptyPhases_();
      return;
    }
    const Value nK = outp[kp]->flow(keycomp.value);
    actz = z;
    ORVAN_LOG(4, "bound conversion if necessary");
    for (int i = 0; i < N; ++i) {
      ORVAN_LOG(4, "Looking at phase " << i);
      for (int j = 0; j < NCOMPONENTS; ++j) {
        const Value& c = coeffv[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        const Value& f = outp[static_cast<std::size_t>(i)]->flow(j);
        ORVAN_LOG(4, "Balancing component " << j << " inlet = " << printed(f)
                                            << " Reaction = " << printed(-c * nK * actz / cK));
        // A consumed component needs c * nK * actz / cK. With cK = -1, nK = 1, c = -2, f = 1 and
        // actz = 1 the need is 2, so actz becomes -1 * 1 / (-2 * 1) = 0.5. Later components are
        // tested against the lowered value. For nK = 0 the need is 0, and a flow of 0 or more
        // never reaches the division.
        if (c.toDouble() < 0.0 && f < c * nK * actz / cK) {
          setError("Conversion too high for component " + components[j]->name() + ";");
          actz = cK * f / (c * nK);
        }
      }
    }
    ORVAN_LOG(4, "outp[keyphase]->flow(keycomp) = " << printed(nK));
    // The minus sign makes conv positive for a consumed key: 0.5 in the example above, which gives
    // the component with c = -2 a rate of -1, just its inlet.
    conv = -nK * actz / cK;
    for (int k = 0; k < N; ++k) {
      PhaseTotal& phase = phases[static_cast<std::size_t>(k)];
      for (int i = 0; i < NCOMPONENTS; ++i)
        phase.ndotcomps[static_cast<std::size_t>(i)] =
            coeffv[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] * conv;
      phase.calculateX(Orvan::Utility::MassBalanceMode::N);
    }
    setCalculated();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// The member templates are defined in this source file, so N = 2 has to be instantiated here;
// another N would need its own line and its own type_.
template class MultiReaction<2>;
