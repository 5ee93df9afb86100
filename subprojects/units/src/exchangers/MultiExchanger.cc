// MultiExchanger: construction, set-up, ports and destruction.
#include "orvan/units/InputCheck.h"
#include "orvan/units/MultiExchanger.h"

#include <cctype>
#include <sstream>
#include <string>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/MultiReactionElectrochemical.h"
#include "orvan/units/Reaction.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string MultiExchanger::type_{MultiExchanger::typeName};

namespace {

// Appends n quantities named by index, so that tag "T" with n = 2 gives T[0] and T[1]. It expects
// an empty vector, since existing elements would stay in front and shift the indices; n = 0 adds
// nothing. Reserving first keeps the elements from being moved while the vector grows.
void fillQ(std::vector<Quantity>& vector, const std::string& tag, const std::string& description,
           std::size_t n, double value, const char* unit) {
  vector.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    vector.emplace_back(tag + "[" + std::to_string(i) + "]", description, value, unit, nullptr);
}

}  // namespace

// Builds in dependency order: the counts first, then the vectors they size, then the stored
// parameters, then the reactions whose types those parameters name, and last the checks and flags
// that need the finished reactions. An error on the way is extended with this constructor's name
// and rethrown.
MultiExchanger::MultiExchanger(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      ObjectiveNleAdVertex("MultiExchanger"),
      Ts("Ts", "Solid temperature", 298.15, "K", nullptr),
      TsSet("TsSet", "Solid temperature set value used when option is set to Ts", 298.15, "K",
            nullptr),
      A("A", "Heat transfer area", 10.0, "m2", nullptr),
      beta("beta",
           "Fraction of deltaPmax when the pressure drop limitation logic will start acting", 0.9,
           "", nullptr),
      netDuty("netDuty", "Heat losses", 0.0, "W", nullptr),
      totDuty("totDuty", "Sum of heat transfer duties", 0.0, "W", nullptr),
      apparentDuty("apparentDuty", "Duty from overall heat balance", 0.0, "W", nullptr),
      maxT("maxT", "Maximum allowable temperature at outlet", Tmin.toDouble(), "K", nullptr),
      minT("minT", "Minimum allowable temperature at outlet", Tmax.toDouble(), "K", nullptr),
      NITER_Exchanger("NITER_Exchanger", "Number of iterations", -1, nullptr),
      option("option", "Calculation mode", "UA", nullptr),
      reactionOrder("reactionOrder", "Order of Reaction conversion computation", "reactionsfirst",
                    nullptr),
      MTDoption("MTDoption", "MTD calculation mode", "LMTD", nullptr),
      nStreams("nStreams", "Number of stream couples connected", 0, nullptr),
      nReactions("nReactions", "Number of reactions", 0, nullptr),
      nmultiReactions("nmultiReactions", "Number of multistream reactions", 0, nullptr),
      nreactionEquilibriums("nreactionEquilibriums", "Number of equilibrium reactions", 0, nullptr),
      solver_(0, *this) {
  const char* function =
      "MultiExchanger::MultiExchanger(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
      "Persistent*, Persistent*)";
  try {
    // The options are printed into a string only if that log level is active, which spares the
    // work otherwise.
    if (logs(3)) {
      std::ostringstream options;
      defaults.print_(options);
      ORVAN_LOG(3, "Entered with " << id << " and options " << options.str());
    }
    // The area's range, which go() checks, published so that a value set from outside is
    // refused when it is set.
    A.publishRange(inputcheck::nonNegative);
    // Counts are vector sizes and port numbers: nothing beyond the largest port number is
    // ever needed, and a huge stored or given count must not allocate before it is refused.
    const int limit = Connectivity::maxPortNumber + 1;
    nReactions = retrieveInteger(defaults, id, store, "nReactions", -1, limit, 0);
    nmultiReactions = retrieveInteger(defaults, id, store, "nmultiReactions", -1, limit, 0);
    nStreams = retrieveInteger(defaults, id, store, "nStreams", 0, limit, 2);
    // One stream couple is one inlet with its outlet, and n sizes everything held per couple.
    // Index i stands for the same couple in all the vectors filled below, and for inlets[i] and
    // outlets[i] in setup().
    const auto n = static_cast<std::size_t>(nStreams.value);

    fillQ(T, "T", "Temperature of outlet stream", n, 298.15, "K");
    fillQ(P, "P", "Pressure of outlet stream", n, 101325.0, "Pa");
    fillQ(duty, "duty", "Heat transfer duty", n, 0.0, "W");
    fillQ(Qoffset, "Qoffset", "Duty offset", n, 0.0, "W");
    fillQ(U, "U", "Overall heat transfer coefficient", n, 100.0, "W/(m2*K)");
    fillQ(deltaT, "deltaT", "Temperature difference", n, 0.0, "K");
    fillQ(deltaP, "deltaP", "Pressure difference", n, 0.0, "Pa");
    fillQ(MTD, "MTD", "Mean temperature difference", n, 0.0, "K");
    fillQ(inletApproach, "inletApproach", "Temperature approach at inlet", n, -10.0, "K");
    fillQ(outletApproach, "outletApproach", "Temperature approach at outlet", n, -10.0, "K");
    fillQ(hfluxin, "hfluxin", "Heat flux inlet", n, 0.0, "W");
    fillQ(flowcoefficient, "flowcoefficient", "Flow coefficient", n, 1000.0, "kg/m7");
    fillQ(deltaPMax, "deltaPMax", "Maximum allowable pressure drop", n, 0.0, "Pa");
    // Registration starts only when all the vectors are filled, and runs vector by vector: T[0],
    // T[1], ... and then P[0], P[1], and so on.
    for (auto* v : {&T, &P, &duty, &Qoffset, &U, &deltaT, &deltaP, &MTD, &inletApproach,
                    &outletApproach, &hfluxin, &flowcoefficient, &deltaPMax})
      for (Quantity& q : *v) addVariable(q);

    for (Quantity* q : {&Ts, &TsSet, &A, &beta, &netDuty, &totDuty, &apparentDuty, &maxT, &minT})
      addVariable(*q);
    addVariable(NITER_Exchanger);
    addVariable(option);
    addVariable(reactionOrder);
    addVariable(MTDoption);
    addVectorVariable(pressureOption, "pressureOption", "Pressure computation option",
                      static_cast<uint32_t>(n), "D");
    addVariable(nStreams);
    // Each couple takes one inlet and one outlet, so the port limits equal the number of couples.
    maxNIn = nStreams.value;
    maxNOut = nStreams.value;
    addVariable(nReactions);
    addVariable(nmultiReactions);
    addVariable(nreactionEquilibriums);
    // The initial -1 means that no side has been chosen. It passes requireSides_(), but setup()
    // records an error for such a reaction.
    addVectorVariable(reactionSides, "reactionSides",
                      "heat exchange side the reactions are taking place",
                      static_cast<uint32_t>(nReactions.value), -1);
    addVectorVariable(embeddedTypeReactions, "embeddedTypeReactions",
                      "type of the embedded reaction", static_cast<uint32_t>(nReactions.value),
                      " ");
    addVectorVariable(embeddedTypemultiReactions, "embeddedTypemultiReactions",
                      "type of the embedded multireaction",
                      static_cast<uint32_t>(nmultiReactions.value), " ");
    // Must stand between the registration of the variables and the building of the reactions: the
    // vectors need their size before values are read into them, and the embedded types must be
    // known before objects are made from them.
    if (store) readParameters(store);

    addSubObjects(-1, defaults, store, nReactions.value, "embeddedTypeReactions", "Reaction",
                  "reactions", "embedded Reaction", reactions);
    // Runs parallel to reactions, with null where a reaction is not an equilibrium one. The count
    // is rebuilt from the objects that exist, so a value read from the store has no effect.
    reactionEquilibriums.assign(reactions.size(), nullptr);
    nreactionEquilibriums = 0;
    for (std::size_t i = 0; i < reactions.size(); ++i) {
      reactionEquilibriums[i] = dynamic_cast<ReactionEquilibrium*>(reactions[i]);
      if (reactionEquilibriums[i]) nreactionEquilibriums.increment(1);
    }
    addSubObjects(-1, defaults, store, nmultiReactions.value, "embeddedTypemultiReactions",
                  "MultiReaction", "multiReactions", "embedded MultiReaction", multiReactions);
    // Checked here because reactionSides may just have been read from the store and the phase
    // counts are known only now that the multireactions exist. setup() checks again, as the values
    // can change in between.
    requireSides_(function);

    solver_.setMaximumStepSize(0.5);
    solver_.setTolerances(1e-8, 1e-10, 1e-11, 0.0);
    solver_.setMaximumIterations(100);

    for (auto* v : {&T, &P, &duty, &deltaT, &deltaP, &inletApproach, &outletApproach})
      for (Quantity& q : *v) q.setOutput();
    for (Quantity* q : {&Ts, &A, &netDuty, &totDuty, &apparentDuty}) q->setOutput();
    // The hot and cold names make sense only for two couples: hot is then the first couple's ports
    // and cold the second's. With another number of couples these names are not registered.
    if (nStreams.value == 2) {
      registerSynonym("hotin", "in1");
      registerSynonym("hotout", "out1");
      registerSynonym("coldin", "in2");
      registerSynonym("coldout", "out2");
    }
    // The children exist now, restored or new: the equation layout follows from them.
    simultaneousReactions_ = needsSimultaneousReactions_();
    appendtagof(fullTag());
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Only logs; the reactions held by pointer are not deleted here.
MultiExchanger::~MultiExchanger() {
  ORVAN_LOG(3, "Entered with " << id() << " and nReactions = " << nReactions.value);
  ORVAN_LOG(4, "Done");
}

// Nothing is restored here: the stream pointers are bound in setup(), and the equation layout flag
// is set by the constructor.
void MultiExchanger::initializeNonPersistents() {
  ORVAN_LOG(3, "Entered for " << fullTag());
  ORVAN_LOG(4, "Done");
}

// Takes the sequential mode; the work itself is done by go().
void MultiExchanger::calculate(int level) {
  ORVAN_LOG(3, "Entered for " << fullTag());
  go(Calculatable::sequential, level);
  ORVAN_LOG(4, "Done");
}

// Keeps the indices used in setup() within the couples. With nStreams = 2 the sides -1, 0 and 1
// pass, while 2 or -2 throws. A side of -1 is allowed because it means "not set", which setup()
// treats separately.
void MultiExchanger::requireSides_(const char* function) const {
  for (std::size_t i = 0; i < reactionSides.size(); ++i) {
    const int side = reactionSides[i].value;
    if (side < -1 || side >= nStreams.value)
      throw ErrorRunTime(function, "reactionSides[" + std::to_string(i) + "] = " +
                                       std::to_string(side) + " names no couple of " + fullTag() +
                                       " (-1 .. " + std::to_string(nStreams.value - 1) + ")");
  }
  for (std::size_t j = 0; j < multiReactions.size(); ++j) {
    // Phase c of a multireaction is wired to couple c, so there must be at least as many couples
    // as phases. Fewer phases than couples is fine and leaves the remaining couples out of that
    // reaction.
    const int phases = multiReactions[j]->nPhases.value;
    if (phases > nStreams.value)
      throw ErrorRunTime(function, "multiReactions[" + std::to_string(j) + "] has " +
                                       std::to_string(phases) + " reacting phases but " +
                                       fullTag() + " only " + std::to_string(nStreams.value) +
                                       " couples");
  }
}

// Gives null if the multireaction is of another type, so callers have to test the result. The
// index j is not checked.
MultiReactionElectrochemical* MultiExchanger::stack_(std::size_t j) const {
  return dynamic_cast<MultiReactionElectrochemical*>(multiReactions[j]);
}

std::string MultiExchanger::setValueOption_(const MultiReactionElectrochemical& stack) {
  const std::string& o = stack.option.value;
  return (o == "V" || o == "I" || o == "J") ? o : std::string();
}

bool MultiExchanger::needsSimultaneousReactions_() const {
  if (nreactionEquilibriums.value > 0) return true;
  for (std::size_t j = 0; j < multiReactions.size(); ++j)
    if (const MultiReactionElectrochemical* s = stack_(j); s && !setValueOption_(*s).empty())
      return true;
  return false;
}

// Needs the streams to be connected already. It binds them couple by couple and then points each
// reaction at the outlet phases it acts on, so it has to run again if the connections change.
void MultiExchanger::setup() {
  const char* function = "virtual void MultiExchanger::setup()";
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    requireSides_(function);
    const auto n = static_cast<std::size_t>(nStreams.value);
    inletStreams_.resize(n, nullptr);
    outletStreams_.resize(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
      // A couple without a connected port hands null to my_cast instead of reading past the end of
      // the port list.
      inletStreams_[i] = my_cast<Stream*>(i < inlets.size() ? inlets[i] : nullptr, function);
      outletStreams_[i] = my_cast<Stream*>(i < outlets.size() ? outlets[i] : nullptr, function);
    }
    for (std::size_t i = 0; i < reactions.size(); ++i) {
      const int side = reactionSides[i].value;
      // Recorded rather than thrown, so the remaining reactions are still wired; this one gets no
      // outlet phase here.
      if (side == -1) {
        setError("ReactionSide not set");
        continue;
      }
      // The index is in range: requireSides_() has bounded the side above, and -1 was skipped just
      // before.
      reactions[i]->setout(outletStreams_[static_cast<std::size_t>(side)]->Tphase);
    }
    for (std::size_t j = 0; j < multiReactions.size(); ++j) {
      ORVAN_LOG(4, "Setting outp for " << j << "-th MultiReaction");
      // The wiring is by position: phase 0 gets the outlet of couple 0, phase 1 that of couple 1.
      // The loop is bounded by the size of outp as well as by nPhases, and requireSides_() ensures
      // that outletStreams_ is long enough.
      MultiReaction<2>& r = *multiReactions[j];
      for (int c = 0; c < r.nPhases.value && c < static_cast<int>(r.outp.size()); ++c)
        r.outp[static_cast<std::size_t>(c)] = outletStreams_[static_cast<std::size_t>(c)]->Tphase;
    }
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Chooses the side of the icon from the prefix and the parity of the port number: in1 goes north,
// in2 west, out1 south and out2 east. A name without a digit counts as even.
VertexBase::PortLocation MultiExchanger::locationFromPort(std::string port) const {
  int parity = 0;
  const auto digit = port.find_first_of("0123456789");
  if (digit != std::string::npos) {
    // The number from the first digit on, as a 32-bit int that wraps like the reading of
    // a long digit run would; only its parity counts.
    int32_t number = 0;
    // Stops at the first character that is not a digit, so in12a is read as 12. The cast to
    // unsigned char is needed because isdigit is undefined for negative char values.
    for (std::size_t i = digit;
         i < port.size() && std::isdigit(static_cast<unsigned char>(port[i])); ++i)
      number = static_cast<int32_t>(static_cast<uint32_t>(number) * 10u +
                                    static_cast<uint32_t>(port[i] - '0'));
    parity = number % 2;
  }
  // Only the first two letters are compared, so a name that does not start with "in" is placed
  // like an outlet.
  if (port.compare(0, 2, "in") == 0) return parity == 1 ? north : west;
  return parity == 1 ? south : east;
}
