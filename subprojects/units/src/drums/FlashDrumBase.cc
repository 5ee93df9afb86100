// FlashDrumBase: construction, set-up and the layout of the equation system.
#include "orvan/units/FlashDrumBase.h"

#include <sstream>
#include <string>

#include "orvan/core/Connectivity.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/units/ReactionYield.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::ScalingMode;

// Builds a flash drum and lays out the equation system that its solver works on. The constructor
// registers the variables, makes the embedded reactions and notes which of them are equilibrium
// reactions. The system itself waits for setup_of, which needs a bound outlet stream: it takes the
// outlet's own equations first and then adds one unknown conversion per equilibrium reaction. The
// reaction list, the parallel list of equilibria and the two counts must agree throughout, since
// sizes come from the counts and loops run over the lists. checkOption_ and checkCounts_ test the
// option and the counts, and throw before a calculation writes anything.
FlashDrumBase::FlashDrumBase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                             Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      ObjectiveNleAdVertex("FlashDrumBase"),
      T("T", "Temperature", 298.15, "K", nullptr),
      P("P", "Pressure", 101325.0, "Pa", nullptr),
      duty("duty", "Duty inlet - outlet", 0.0, "W", nullptr),
      alfa("alfa", "Molar vapor fraction", 0.5, "", nullptr),
      deltas("deltas", "Entropy power", 0.0, "W/K", nullptr),
      deltaP("deltaP", "Pressure drop", 0.0, "Pa", nullptr),
      flowcoefficient("flowcoefficient", "Flow coefficient", 1000.0, "kg/m7", nullptr),
      deltaPMax("deltaPMax", "Maximum allowable pressure drop", 0.0, "Pa", nullptr),
      beta("beta",
           "Fraction of deltaPmax when the pressure drop limitation logic will start acting", 0.9,
           "", nullptr),
      option("option", "Flash configuration", "PT", nullptr),
      reactionMode("reactionMode", "Reaction processing mode", "series", nullptr),
      nReactions("nReactions", "Number of reactions", 0, nullptr),
      nreactionEquilibriums("nreactionEquilibriums", "Number of equilibrium reactions", 0, nullptr),
      NITER("NITER", "Number of iterations", -1, nullptr),
      // A scratch phase without parent: it is neither a child nor stored.
      pin(defaults.relay("pin", "mixed inlet"), 0, nullptr, nullptr, nullptr),
      solver_(0, *this) {
  const char* function =
      "FlashDrumBase::FlashDrumBase(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
      "Persistent*, Persistent*)";
  try {
    // While this is false the next setup_of lays out the equations; no outlet is needed during
    // construction.
    setupDone_ = false;
    if (logs(3)) {
      std::ostringstream options;
      defaults.print_(options);
      ORVAN_LOG(3, "Entered with " << id << " and options = " << options.str());
    }
    // The count sizes a vector before the children are made: a huge stored or given count
    // must be refused before it allocates, not after.
    nReactions =
        retrieveInteger(defaults, id, store, "nReactions", -1, Connectivity::maxPortNumber + 1, 0);
    for (Quantity* q :
         {&T, &P, &deltaP, &alfa, &duty, &deltas, &flowcoefficient, &deltaPMax, &beta})
      addVariable(*q);
    addVariable(option);
    addVariable(reactionMode);
    addVariable(nReactions);
    addVariable(nreactionEquilibriums);
    addVariable(NITER);
    addVectorVariable(embeddedTypeReactions, "embeddedTypeReactions",
                      "type of the embedded reaction", static_cast<uint32_t>(nReactions.value),
                      " ");
    if (store) readParameters(store);

    addSubObjects(-1, defaults, store, nReactions.value, "embeddedTypeReactions", "Reaction",
                  "reactions", "embedded Reaction", reactions_);
    // Runs parallel to reactions_, index for index, with null where a reaction is of another kind.
    // Three reactions with only the middle one an equilibrium give null, pointer, null and a count
    // of 1.
    reactionEquilibria_.assign(reactions_.size(), nullptr);
    // Counted afresh from the objects held, so a value set earlier does not survive.
    nreactionEquilibriums = 0;
    for (std::size_t i = 0; i < reactions_.size(); ++i) {
      reactionEquilibria_[i] = dynamic_cast<ReactionEquilibrium*>(reactions_[i]);
      if (reactionEquilibria_[i]) nreactionEquilibriums.increment(1);
    }

    solver_.setMaximumStepSize(0.1);
    solver_.setTolerances(1e-8, 1e-10, 1e-11, 0.0);
    solver_.setMaximumIterations(200);
    for (Quantity* q : {&T, &P, &deltaP, &alfa, &duty, &deltas, &flowcoefficient}) q->setOutput();
    appendtagof(fullTag());
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

FlashDrumBase::~FlashDrumBase() {
  ORVAN_LOG(3, "Entered with " << id());
  ORVAN_LOG(4, "Done");
}

SolverNleInterface* FlashDrumBase::solver() { return &solver_; }

// Hands the outlet's total phase to each reaction. It reads myout_ without a test of its own, so
// setup_of calls it only after its null check.
void FlashDrumBase::setup() {
  ORVAN_LOG(3, "Entered with " << id() << " and nReactions = " << nReactions.value);
  for (Reaction* r : reactions_)
    if (r) r->setout(myout_->Tphase);
  ORVAN_LOG(4, "Done");
}

// Does its work once; go calls it at every calculation and later calls return at the flag. Both
// checks of the outlet throw before the solver is resized, so a drum without an outlet can be set
// up later, once one is bound.
void FlashDrumBase::setup_of() {
  const char* function = "virtual void FlashDrumBase::setup_of()";
  try {
    ORVAN_LOG(3, "Entered with " << id());
    if (setupDone_) return;
    if (myout_ == nullptr) throw ErrorRunTime(function, "no outlet stream bound to " + tag());
    ObjectiveNleAd* system = myout_->objectiveFunction();
    if (system == nullptr)
      throw ErrorRunTime(function, "outlet " + myout_->fullTag() + " has no flash system");
    // Also the index of the first equilibrium residual. With 12 stream equations and 2 equilibria
    // the solver gets 14 rows: 0 to 11 for the stream, 12 and 13 for the equilibria.
    streamResidualCount_ = static_cast<int>(system->size());
    solver_.resize(streamResidualCount_ + nreactionEquilibriums.value);
    setup();
    addObjectiveFunction(*system);
    // Equilibria are added in list order with nulls skipped, the same walk by which
    // calculateResidualsLocal and withoutFeed_ fill their rows; a change of order here has to be
    // made there too.
    for (std::size_t i = 0; i < reactionEquilibria_.size(); ++i) {
      ReactionEquilibrium* eq = reactionEquilibria_[i];
      if (eq == nullptr) continue;
      eq->option = std::string("conv");
      // The solver may try rates beyond what is there; its trial steps are no warnings.
      eq->suppressBoundWarning = true;
      addUnknown(&eq->conv, Scaler(ScalingMode::noscaling, -1.0, 1.0, 1.0, 10.0),
                 "reaction[" + std::to_string(i) + "].conv");
      ORVAN_LOG(4, "Reaction " << i << " is set");
    }
    // Set last, so that an error on the way leaves the flag false.
    setupDone_ = true;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// The first letter picks how the pressure is given, the second what else is fixed. "PT" and "DH"
// pass, "P" fails on its second letter, an empty option on its first, and letters after the second
// are not looked at.
void FlashDrumBase::checkOption_(const char* function) const {
  const std::string& o = option.value;
  const std::string first = o.substr(0, o.empty() ? 0 : 1);
  if (first != "P" && first != "D" && first != "K")
    throw ErrorBrowsing(function, tag(), "pressure option", first);
  const std::string second = o.size() > 1 ? o.substr(1, 1) : std::string();
  if (second != "T" && second != "A" && second != "H" && second != "S")
    throw ErrorBrowsing(function, tag(), type(), option.description(), o);
}

// Compares the counts, which are registered variables, with the reactions really held. setup_of
// sizes the solver by the count but adds an unknown per pointer: a count of 1 beside two
// equilibria would leave it one row short.
void FlashDrumBase::checkCounts_(const char* function) const {
  const int held = static_cast<int>(reactions_.size());
  int equilibria = 0;
  for (ReactionEquilibrium* eq : reactionEquilibria_)
    if (eq) ++equilibria;
  if (nReactions.value < 0 || nreactionEquilibriums.value < 0 || nReactions.value != held ||
      nreactionEquilibriums.value != equilibria)
    throw ErrorRunTime(
        function, "reaction counts of " + tag() +
                      " (nReactions = " + std::to_string(nReactions.value) +
                      ", nreactionEquilibriums = " + std::to_string(nreactionEquilibriums.value) +
                      ") differ from the " + std::to_string(held) + " reactions held, " +
                      std::to_string(equilibria) + " of them equilibria");
}
