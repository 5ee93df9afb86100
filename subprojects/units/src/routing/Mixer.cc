#include "orvan/units/Mixer.h"

#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Mixer::type_{Mixer::typeName};

Mixer::Mixer(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      NITER("NITER", "Number of iterations", -1, nullptr),
      Tavg("Tavg", "Mass-weighted average inlet temperature", t0, "K", nullptr) {
  ORVAN_LOG(3, "Entered with id = " << id);
  maxNIn = -1;
  maxNOut = 1;
  inletRequired(0);
  addVariable(NITER);
  addVariable(Tavg);
}

Mixer::~Mixer() { ORVAN_LOG(3, "Entered with " << id()); }

ObjectiveNleAd* Mixer::objectiveFunction() {
  return isOutletConnected(0) ? outlets[0]->objectiveFunction() : nullptr;
}

void Mixer::calculate(int level) { go(Calculatable::sequential, level); }

void Mixer::go(Calculatable::SolutionMode mode, int level) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    resetErrors();
    if (!isOutletConnected(0)) {
      setError("no outlet connected, nothing to do");
      return;
    }
    // An inlet that is not a number would make the whole outlet one.
    if (!InputCheck(*this).inlets(inlets)) return;
    // gather refuses inlets of another representation before it touches the outlet.
    Value P;
    gather(verbosity(), outlets[0], inlets, P, Tavg);
    Stream* outlet = my_cast<Stream*>(outlets[0], function);
    ORVAN_LOG(4, "setting Flash");
    outlet->P = P;
    // A temperature still at its initial value is no estimate: the mixed inlets' is better.
    // Without flow there is nothing to mix: a calculation puts the outlet at its inlets'
    // mixture and flashes it at the mixing's temperature, never at what it last held. Inside
    // a Newton solve the outlet's own rows hold at any state without flow, and a composition
    // that jumped as the torn flows cross none would break the solve's steps.
    const bool flashing = mode == Calculatable::automatic || mode == Calculatable::sequential;
    const bool flowing = outlet->Tphase->totalFlow().toDouble() > 0.0;
    if (flashing && !flowing) holdInletsMixture(*outlet, inlets);
    if (outlet->T.toDouble() == t0 || (flashing && !flowing)) outlet->T = Tavg;
    if ((flowing || !flashing) && dynamic_cast<Phase::MassMolarProperties*>(outlet->Tphase))
      outlet->setFlash(Orvan::Utility::FlashMode::PH);
    else
      outlet->setFlash(Orvan::Utility::FlashMode::PT);
    ORVAN_LOG(4, "Solving Flash");
    outlet->go(mode, level + 1);
    // A stream's own calculation skips the flash without flow, and the outlet's phases would
    // keep the split they last held (a mixer of wet gas fed nothing kept its last condensate).
    if (flashing && !flowing) flashWithoutFlow(*outlet);
    if (mode == Calculatable::automatic || mode == Calculatable::sequential)
      NITER = outlet->NITER_NLEFlash.value;
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
