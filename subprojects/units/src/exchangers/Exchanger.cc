// Exchanger: construction, ports and the small operations.
#include "orvan/units/Exchanger.h"

#include <string>

#include "orvan/core/SolverNleInterface.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Exchanger::type_{Exchanger::typeName};

// Builds the unit in a fixed order: defaults, registration of the variables, stored values,
// embedded reactions, and last what is derived from those reactions. The defaults describe a
// rating with U * Ft * A = 100 * 1 * 10 = 1000 W/K and no heat loss, since eta is 1. Hot backward
// and cold forward differ, which the calculation treats as counter-current.
Exchanger::Exchanger(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      ObjectiveNleAdVertex("Exchanger"),
      coldT("coldT", "Temperature of cold outlet stream", 298.15, "K", nullptr),
      coldP("coldP", "Pressure of cold outlet stream", 101325.0, "Pa", nullptr),
      hotT("hotT", "Temperature of hot outlet stream", 298.15, "K", nullptr),
      hotP("hotP", "Pressure of hot outlet stream", 101325.0, "Pa", nullptr),
      dutyhot("dutyhot", "Hot side duty absolute value", 0.0, "W", nullptr),
      dutycold("dutycold", "Cold side duty absolute value", 0.0, "W", nullptr),
      heat_losses("heat_losses", "Heat losses to environment dutyhot minus dutycold", 0.0, "W",
                  nullptr),
      eta("eta", "Heat transfer efficiency dutycold divided by dutyhot", 1.0, "", nullptr),
      U("U", "Overall heat transfer coefficient in terms of dutyhot", 100.0, "W/(m2*K)", nullptr),
      Ft("Ft", "MTD correction factor", 1.0, "", nullptr),
      A("A", "Heat transfer area", 10.0, "m2", nullptr),
      deltaTcold("deltaTcold", "Temperature difference for cold stream", 0.0, "K", nullptr),
      deltaThot("deltaThot", "Temperature difference for hot stream", 0.0, "K", nullptr),
      deltaPhot("deltaPhot", "Pressure difference for hot stream", 0.0, "Pa", nullptr),
      deltaPcold("deltaPcold", "Pressure difference for cold stream", 0.0, "Pa", nullptr),
      MTD("MTD", "Mean temperature difference", 0.0, "K", nullptr),
      deltaTcoldApproach("deltaTcoldApproach", "Temperature approach for cold stream", 0.0, "K",
                         nullptr),
      deltaThotApproach("deltaThotApproach", "Temperature approach for hot stream", 0.0, "K",
                        nullptr),
      coldhfluxin("coldhfluxin", "Heat flux cold side inlet", 0.0, "W", nullptr),
      hothfluxin("hothfluxin", "Heat flux hot side inlet", 0.0, "W", nullptr),
      coldflowcoefficient("coldflowcoefficient", "Flow coefficient cold side", 1000.0, "kg/m7",
                          nullptr),
      hotflowcoefficient("hotflowcoefficient", "Flow coefficient hot side", 1000.0, "kg/m7",
                         nullptr),
      deltaPcoldMax("deltaPcoldMax", "maximum allowable pressure drop, cold side", 0.0, "Pa",
                    nullptr),
      deltaPhotMax("deltaPhotMax", "maximum allowable pressure drop, hot side", 0.0, "Pa", nullptr),
      beta("beta",
           "Fraction of deltaPmax when the pressure drop limitation logic will start acting", 0.9,
           "", nullptr),
      maxduty("maxduty", "Maximum allowable duty", 100.0, "kW", nullptr),
      option("option", "Calculation mode", "UA", nullptr),
      hotoption("hotoption", "Pressure computation option, hot side", "D", nullptr),
      coldoption("coldoption", "Pressure computation option, cold side", "D", nullptr),
      hotflowoption("hotflowoption", "Flow Direction option hot side", "backward", nullptr),
      coldflowoption("coldflowoption", "Flow Direction option cold side", "forward", nullptr),
      MTDoption("MTDoption", "MTD calculation mode", "LMTD", nullptr),
      NITER_Exchanger("NITER_Exchanger", "Number of iterations", -1, nullptr),
      nReactions("nReactions", "Number of reactions", 0, nullptr),
      nreactionEquilibriums("nreactionEquilibriums", "Number of equilibrium reactions", 0, nullptr),
      solver_(5, *this) {
  const char* function =
      "Exchanger::Exchanger(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
      "Persistent*)";
  try {
    ORVAN_LOG(3, "Entered with " << id);
    // Index 0 is the hot side and index 1 the cold side, for inlets and outlets alike;
    // bindStreams_ relies on this and refuses to go on if one of the four ports is open.
    maxNIn = 2;
    maxNOut = 2;
    inletRequired(0);
    inletRequired(1);
    // The count sizes vectors before anything could refuse it: nothing beyond the largest
    // port number is ever meaningful, and a huge count must not allocate.
    nReactions =
        retrieveInteger(defaults, id, store, "nReactions", -1, Connectivity::maxPortNumber + 1, 0);
    // The quantities must be registered before readParameters runs further down. A new member
    // needs an entry here as well as in the initialiser list.
    for (Quantity* q : {&coldT,
                        &coldP,
                        &hotT,
                        &hotP,
                        &dutyhot,
                        &dutycold,
                        &heat_losses,
                        &eta,
                        &U,
                        &Ft,
                        &A,
                        &deltaTcold,
                        &deltaThot,
                        &deltaPcold,
                        &deltaPhot,
                        &MTD,
                        &deltaTcoldApproach,
                        &deltaThotApproach,
                        &coldhfluxin,
                        &hothfluxin,
                        &coldflowcoefficient,
                        &hotflowcoefficient,
                        &deltaPcoldMax,
                        &deltaPhotMax,
                        &beta,
                        &maxduty})
      addVariable(*q);
    // Starts at -1; a bypassed calculation writes 0 and a solve its iteration count.
    addVariable(NITER_Exchanger);
    // The texts are not checked here. An unknown calculation mode or flow direction is refused
    // with ErrorBrowsing only once the calculation reaches it.
    for (String* s :
         {&option, &coldoption, &hotoption, &hotflowoption, &coldflowoption, &MTDoption})
      addVariable(*s);
    addVariable(nReactions);
    addVariable(nreactionEquilibriums);
    // The cast needs a count that is not negative, which the bounded retrieval above provides.
    const auto n = static_cast<uint32_t>(nReactions.value);
    // The elements start at -1, the value that go reports as a side not set.
    addVectorVariable(reactionSides, "reactionSides",
                      "heat exchange side the reactions are taking place", n, -1);
    addVectorVariable(embeddedTypeReactions, "embeddedTypeReactions",
                      "type of the embedded reaction", n, " ");
    // Without a store the unit keeps the defaults of the initialiser list.
    if (store) readParameters(store);
    // Replaces the -1 from the registration, one element at a time. Side 0 puts a reaction on the
    // hot outlet, any other value on the cold one.
    for (uint32_t i = 0; i < n; ++i)
      reactionSides[i] = retrieveInteger(
          defaults, id, store, "reactionSides[" + std::to_string(i) + "]", -1, 2147483647, 0);
    // The children come after the registration and reading of embeddedTypeReactions, which names
    // their types.
    addSubObjects(-1, defaults, store, nReactions.value, "embeddedTypeReactions", "Reaction",
                  "reactions", "embedded Reaction", reactions);
    // equilibria runs parallel to reactions, with null where a reaction is not an equilibrium one.
    // Its pointers refer to the same objects and own nothing, and loops use one index for both
    // lists and reactionSides.
    equilibria.assign(reactions.size(), nullptr);
    // The count is a registered variable, so reading the store may have filled it. Counting on
    // from a restored 2 would give 4 for two equilibrium reactions.
    nreactionEquilibriums = 0;
    for (std::size_t i = 0; i < reactions.size(); ++i) {
      equilibria[i] = dynamic_cast<ReactionEquilibrium*>(reactions[i]);
      if (equilibria[i]) nreactionEquilibriums.increment(1);
    }
    // Fixed with the children: a restored, calculated unit keeps the same equation layout.
    equilibrium_ = nreactionEquilibriums.value > 0;
    // These limits are set once, here. The calculation resizes the solver to its number of
    // equations before a solve but does not repeat them.
    solver_.setMaximumStepSize(0.1);
    solver_.setTolerances(1e-8, 1e-10, 1e-11, 0.0);
    solver_.setMaximumIterations(500);
    // coldT, hotT and A have two roles: Tcold reads coldT, Thot reads hotT and UA reads A as
    // input, and go writes each of them only under the other options.
    for (Quantity* q : {&coldT, &coldP, &hotT, &hotP, &dutyhot, &heat_losses, &A, &deltaTcold,
                        &deltaThot, &deltaPcold, &deltaPhot, &deltaTcoldApproach,
                        &deltaThotApproach, &hotflowcoefficient, &coldflowcoefficient})
      q->setOutput();
    // The synonyms follow the port order: hot is number 1, cold is number 2.
    registerSynonym("hotin", "in1");
    registerSynonym("hotout", "out1");
    registerSynonym("coldin", "in2");
    registerSynonym("coldout", "out2");
    // A later go reads these flags to put an outlet back to its inlet's temperature after a
    // crossing. False means no crossing has been seen yet.
    coldApproachNegative_ = false;
    hotApproachNegative_ = false;
    appendtagof(fullTag());
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Only logs. The reactions are not deleted here, and equilibria merely points at them.
Exchanger::~Exchanger() {
  ORVAN_LOG(3, "Entered with " << id() << " and nReactions = " << nReactions.value);
  ORVAN_LOG(4, "Done");
}

// The sequential mode makes the unit solve its own equations; go ignores the level.
void Exchanger::calculate(int level) { go(Calculatable::sequential, level); }

// The balance check expects inlet minus outlet enthalpy flow, which for this unit is
// dutyhot - dutycold: the heat lost, with a positive sign.
Value Exchanger::energyBalance() const { return heat_losses; }

// Draws the hot stream from top to bottom and the cold one from left to right. Only the numbered
// names are compared, so pass in1 rather than hotin; out2 and every other name give east.
VertexBase::PortLocation Exchanger::locationFromPort(std::string port) const {
  if (port == "in1") return north;
  if (port == "out1") return south;
  if (port == "in2") return west;
  return east;
}

// The solver is a member: the pointer is valid as long as the unit lives, and the caller must not
// delete it.
SolverNleInterface* Exchanger::solver() { return &solver_; }
