/*
 * Mixes the inlets into one outlet stream and brings that mixture to the state the option asks
 * for. A calculation checks the configuration and inputs, gathers the inlets into the outlet,
 * picks a starting temperature and leaves the rest to FlashDrumBase::go, while a mixture without
 * flow takes a branch of its own. The outlet pointers are bound from outlets[0] during setup or
 * initialization, and gathering relies on them.
 */
#include "orvan/units/FlashDrum.h"

#include <cmath>
#include <limits>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string FlashDrum::type_{FlashDrum::typeName};

FlashDrum::FlashDrum(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      FlashDrumBase(defaults, id, store, parent, root),
      Tavg("Tavg", "Mass-weighted average inlet temperature", t0, "K", nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    maxNIn = -1;
    maxNOut = 1;
    inletRequired(0);
    // On the object, so that the units built on the drum (the pipe) draw with it too.
    setIcon("FlashDrum", 60, 99.985695);
    addVariable(Tavg);
  } catch (Error& e) {
    e.append(
        "FlashDrum::FlashDrum(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
        "Persistent*, Persistent*)");
    throw;
  }
}

FlashDrum::~FlashDrum() { ORVAN_LOG(3, "Entered with " << id()); }

// Runs in sequential mode, so a pristine or restarted drum gets its starting temperature from
// freshT_.
void FlashDrum::calculate(int level) { go(Calculatable::sequential, level); }

void FlashDrum::bind_(const char* function) {
  if (!isOutletConnected(0))
    throw ErrorConnectivity(function, tag(), "no outlet stream connected to out1");
  myout_ = my_cast<Stream*>(outlets[0], function);
  // A pointer cast, so a total phase of another type leaves null here instead of throwing.
  myout_Tphase_MNP = dynamic_cast<Phase::MassMolarProperties*>(&myout_->at("Tphase"));
}

void FlashDrum::setup() {
  ORVAN_LOG(3, "Entered with " << id());
  bind_("virtual void FlashDrum::setup()");
  FlashDrumBase::setup();
  ORVAN_LOG(4, "Done");
}

void FlashDrum::setup_of() {
  // go comes through here at each calculation; once setupDone_ is set, the outlet bound earlier is
  // kept.
  if (setupDone_) return;
  bind_("virtual void FlashDrum::setup_of()");
  FlashDrumBase::setup_of();
}

void FlashDrum::initializeNonPersistents() {
  ORVAN_LOG(3, "Entered for " << fullTag());
  const char* function = "virtual void FlashDrum::initializeNonPersistents()";
  bind_(function);
  // A configuration that names no flash leaves the outlet as it was stored.
  try {
    checkOption_(function);
  } catch (Error&) {
    myout_->initializeNonPersistents();
    return;
  }
  // Before the first calculation pin holds no material: an enthalpy or entropy set point
  // computed from it would overwrite the outlet's own with a meaningless number.
  const char L = option.value[1];
  // With option "PH" L is 'H', and the flash is set only if pin already carries mass; with "PT" it
  // is set at once.
  if ((L != 'H' && L != 'S') || pin.mdot.toDouble() > 0.0) setFlash_();
  myout_->initializeNonPersistents();
  ORVAN_LOG(4, "Done");
}

void FlashDrum::go(Calculatable::SolutionMode mode, int level) {
  const char* function = "virtual void FlashDrum::go(Calculatable::SolutionMode, int)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    // Refused before anything changes, as the engine would refuse them later.
    checkOption_(function);
    checkCounts_(function);
    resetErrors();
    // Recorded as the unit's error and not thrown, unlike the missing outlet in bind_.
    if (nIn.value <= 0) {
      setError("no inlet connected, nothing to do");
      return;
    }
    // Refused before the mixing writes the outlet.
    InputCheck check(*this);
    check.inlets(inlets);
    checkInputs_(check);
    // Kept in a member because it is tested again after the flash and after the branch without
    // flow, where a refusal must also return before setCalculated.
    refused_ = !check.ok();
    if (refused_) return;
    setup_of();
    gather(verbosity(), myout_, inlets, deltaPMax, Tavg);
    ORVAN_LOG(4, "Tavg = " << Tavg.toDouble() << " myout.T = " << myout_->T.toDouble());
    // A T of exactly 298.15 gives way to the inlet average: T = 350 starts at 350, T = 298.15
    // starts at Tavg.
    freshT_ = (T.toDouble() != 298.15) ? Value(T) : Value(Tavg);
    // In the other modes, and on later sequential runs without a restart, the outlet keeps the
    // temperature it has after gathering.
    if (mode == Calculatable::sequential && (isPristine() || restart_())) myout_->T = freshT_;
    myout_->flowoption = std::string("Nx");
    const double flow = myout_->Tphase->totalFlow().toDouble();
    if (flow > 0.0) {
      // Has to precede FlashDrumBase::go, while the outlet's total phase still holds the mixed
      // feed.
      pin = *myout_->Tphase;
      FlashDrumBase::go(mode, level);
      if (refused_) return;
    } else {
      myout_->calculateXnoFlash(Orvan::Utility::MassBalanceMode::Nx);
      if (mode == Calculatable::sequential || mode == Calculatable::automatic)
        withoutFlowAtItsState_(inlets, Tavg);
      else
        holdInletsMixture(*myout_, inlets);
      if (refused_) return;
      setWarning("Empty inlet stream");
      withoutFeed_(mode);
    }
    // Reached for an empty feed too, which counts as calculated with a warning.
    setCalculated();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Value FlashDrum::energyBalance() const { return heatTaken(); }
