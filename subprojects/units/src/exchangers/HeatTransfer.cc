/*
 * Models the utility side of a heat exchange as a flash drum and rates it against a process side
 * that is another drum, found by its path in the parent model. A calculation first runs the drum's
 * own step, then binds the inlet and outlet streams of both sides and derives duties, feed factor,
 * temperature differences and the mean temperature difference from them. These results are finally
 * handed to the embedded ratings. The bound stream pointers are members shared with the approach
 * calculation, so that step works only after the binding. The process drum has to be calculated
 * beforehand, because nothing here triggers it.
 */
#include "orvan/units/HeatTransfer.h"

#include <string>

#include "orvan/core/Connectivity.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/units/RatingHeat.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string HeatTransfer::type_{HeatTransfer::typeName};

// The order in the body matters: nRatings is fetched and bounded first, because it sizes the
// vector of rating types and later the number of ratings built.
HeatTransfer::HeatTransfer(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                           Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlashDrum(defaults, id, store, parent, root),
      eta("eta", "Heat transfer efficiency process duty divided by utility duty", 1.0, "", nullptr),
      T1("T1", "Temperature of outlet for first side", 298.15, "K", nullptr),
      T2("T2", "Temperature of outlet for second side", 298.15, "K", nullptr),
      duty1("duty1", "First side duty", 0.0, "W", nullptr),
      duty2("duty2", "Second side duty", 0.0, "W", nullptr),
      heat_losses("heat_losses", "Heat losses to environment dutyhot minus dutycold", 0.0, "W",
                  nullptr),
      deltaT1("deltaT1", "Temperature difference for first side positive if cooling", 0.0, "K",
              nullptr),
      deltaT2("deltaT2", "Temperature difference for second side positive if cooling", 0.0, "K",
              nullptr),
      MTD("MTD", "Mean temperature difference", 0.0, "K", nullptr),
      approach1("approach1",
                "Temperature approach at exit of first side positive if second side is hotter", 0.0,
                "K", nullptr),
      approach2("approach2",
                "Temperature approach at the end opposite to approach1 positive if second side "
                "is hotter",
                0.0, "K", nullptr),
      factor("factor", "Factor to multiply the inlet feed so that the heat balance holds", 1.0, "",
             nullptr),
      processSide("processSide", "Full path to the process side FlashDrum unit",
                  defaults.ss("processSide"), nullptr),
      flowoption1("flowoption1", "Flow Direction option first side", "forward", nullptr),
      flowoption2("flowoption2", "Flow Direction option second side", "backward", nullptr),
      MTDoption("MTDoption", "MTD calculation mode", "LmtdClipped", nullptr),
      nRatings("nRatings", "Number of RatingHeat subobjects", 0, nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    nRatings = retrieveInteger(defaults, id, store, "nRatings", -1, 2147483647, 0);
    for (Quantity* q : {&eta, &T1, &T2, &duty1, &duty2, &heat_losses, &deltaT1, &deltaT2, &MTD,
                        &approach1, &approach2, &factor})
      addVariable(*q);
    addVariable(processSide);
    addVariable(flowoption1);
    addVariable(flowoption2);
    addVariable(MTDoption);
    addVariable(nRatings);
    // Drawn as the exchangers are, not with the icon the flash-drum part set.
    setIcon("Exchanger", 80, 80);
    // Checked before the vector is sized: a stored or given count may be any int, and a
    // huge one must not allocate.
    if (nRatings.value > Connectivity::maxPortNumber)
      throw ErrorRunTime("HeatTransfer::HeatTransfer",
                         "nRatings = " + std::to_string(nRatings.value) + " above the limit of " +
                             std::to_string(Connectivity::maxPortNumber));
    addVectorVariable(embeddedTypeRatings, "embeddedTypeRatings", "type of the embedded rating",
                      static_cast<uint32_t>(nRatings.value), " ");
    // Comes after all variables are registered, and before the ratings are built from the types
    // held in embeddedTypeRatings, so that restored type names are in place by then.
    if (store) readParameters(store);
    ORVAN_LOG(4, "Now allocating " << nRatings.value << " RatingHeat subobject");
    addSubObjects<RatingHeat>(-1, defaults, store, nRatings.value, "embeddedTypeRatings",
                              "RatingHeat", "ratings", "embedded RatingHeat", ratings);
  } catch (Error& e) {
    e.append(
        "HeatTransfer::HeatTransfer(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
        "Persistent*, Persistent*)");
    throw;
  }
}

HeatTransfer::~HeatTransfer() {
  ORVAN_LOG(3, "Entered with " << id());
  ORVAN_LOG(4, "Done");
}

// Only eta is given by the user among the variables added here; the rest are results that go()
// overwrites. The drum's own variables are not touched.
void HeatTransfer::setup() {
  eta.setInput();
  for (Quantity* q : {&duty1, &duty2, &T1, &T2, &heat_losses, &deltaT1, &deltaT2, &approach1,
                      &approach2, &MTD, &factor})
    q->setOutput();
  for (RatingHeat* r : ratings) r->setup();
}

// Runs the drum, binds both sides, then computes in dependency order: duties, factor, outlet
// temperatures, approaches, MTD, ratings. Broken set-ups throw, while a missing flow or a stale
// process side is only recorded on the unit.
void HeatTransfer::go(Calculatable::SolutionMode mode, int level) {
  const char* function = "virtual void HeatTransfer::go(Calculatable::SolutionMode, int)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    FlashDrum::go(mode, level);
    // Without an inlet, or with an input refused, the flash-drum step has recorded its
    // error and done nothing.
    if (nIn.value <= 0 || refused_) return;

    // The process side is looked up in the parent, so a unit that is its own parent has no
    // surrounding model to search and is refused like one without a parent.
    Model* owner = dynamic_cast<Model*>(parent());
    if (owner == nullptr || static_cast<Persistent*>(owner) == static_cast<Persistent*>(this))
      throw ErrorRunTime(function,
                         "no parent model in which to find the process side " + processSide.value);
    const Object& side = owner->at(processSide.value);
    processUnit = my_cast_const<const FlashDrumBase*>(&side, function);
    utilityUnit = this;

    // Zero inlets already returned above, so this catches two or more: the utility side is rated
    // from a single inlet temperature.
    if (nIn.value != 1)
      throw ErrorConnectivity(
          function, tag(), "exactly one inlet needed, " + std::to_string(nIn.value) + " connected");
    utilityInlet = my_cast<Stream*>(inlets[0], function);
    utilityOutlet = internalStream();

    // FlashDrumBase is not used for the ports, hence the cross-cast to Connectivity. The process
    // drum must have exactly one inlet too, since T1in is read from that stream alone.
    const Connectivity* processVertex = dynamic_cast<const Connectivity*>(processUnit);
    if (processVertex == nullptr || processVertex->nIn.value != 1 || processVertex->inlets.empty())
      throw ErrorDynamicCast(function, side.type(), "Many*", side.tag());
    processInlet = my_cast<Stream*>(processVertex->inlets[0], function);
    processOutlet = processUnit->internalStream();
    // Nothing orders the two units: a stale process side is reported, one never bound to
    // its outlet has nothing to read.
    if (processOutlet == nullptr)
      throw ErrorRunTime(function, "process side " + processSide.value +
                                       " not calculated: no outlet stream bound");
    // Only a warning: the calculation goes on with whatever the process drum and its outlet hold
    // at present.
    if (processUnit->isPristine())
      setWarning("process side " + processSide.value + " not calculated");

    // A side without flow has no film coefficient, and its drum keeps the duty of its last
    // calculation: nothing to rate, and no duty read from it.
    if (!ratings.empty())
      for (const Stream* s : {processInlet, utilityInlet})
        if (!(s->Tphase->totalFlow().toDouble() > 0.0)) {
          if (s == utilityInlet && option.value.size() > 1 && option.value[1] != 'H') duty.clear();
          // Recorded, not thrown: go() then returns before any duty, approach or MTD is updated,
          // so these keep their earlier values. The negated comparison above also sends a NaN flow
          // here. Without ratings the flows are not tested at all.
          setError("no flow in " + s->tag() + " on the " +
                   (s == processInlet ? "process" : "utility") + " side: nothing to rate");
          return;
        }
    const Value T1in = processInlet->Temperature();
    const Value T2in = utilityInlet->Temperature();
    duty1 = Value(processUnit->duty);
    if (eta.toDouble() == 0.0)
      throw ErrorRunTime(function, "eta is 0: the utility duty would be infinite");
    // The two duties have opposite signs. With duty1 = 80 W and eta = 0.8, duty2 is -100 W and
    // heat_losses, their signed sum, becomes -20 W.
    duty2 = -duty1 / eta;
    // Guards the divisions below. As an example, with the utility inlet hotter than the process
    // inlet, duty2 = -100 W and an own duty of -50 W give factor = 2; fabs keeps the factor free
    // of the sign convention.
    if (duty.toDouble() == 0.0)
      setWarning("own duty is 0: factor left as it was");
    else if (T2in.toDouble() > T1in.toDouble())
      factor = fabs(duty2 / duty);
    else
      factor = fabs(duty1 / duty);
    // T1 and T2 must be set before calculateApproaches_(), which reads these members and not the
    // outlet streams.
    T1 = processOutlet->Temperature();
    T2 = utilityOutlet->Temperature();
    heat_losses = duty2 + duty1;
    deltaT1 = T1in - processOutlet->Temperature();
    deltaT2 = T2in - utilityOutlet->Temperature();
    calculateApproaches_();
    // The average is worked out on a plain Value that starts from the present MTD, and the result
    // is then stored back in the Quantity.
    Value mean = MTD;
    calculateAverage(MTDoption.value, approach1, approach2, mean);
    MTD = mean;
    // The ratings size the exchange for the utility side's duty.
    for (RatingHeat* r : ratings) {
      // Each rating is prepared, given duty and MTD, and only then calculated; MTD must therefore
      // be final before this loop.
      r->preCalculate();
      r->rate(duty2, MTD);
      r->calculate(0);
    }
    ORVAN_LOG(4, "Done");
    setCalculated();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void HeatTransfer::checkInputs_(InputCheck& check) const {
  FlashDrum::checkInputs_(check);
  // Above one the utility would give less than the process takes.
  check(eta, inputcheck::efficiency);
  for (const RatingHeat* r : ratings) r->checkInputs(check);
}

// Expects T1, T2 and both inlet pointers to be set by go(). The differences are second side minus
// first side, so they are positive where the second side is hotter. The examples below use T1in =
// 300 K, T1 = 350 K, T2in = 400 K and T2 = 370 K.
void HeatTransfer::calculateApproaches_() {
  const std::string& fo1 = flowoption1.value;
  const std::string& fo2 = flowoption2.value;
  const Value T1in = processInlet->Temperature();
  const Value T2in = utilityInlet->Temperature();
  // Only whether the two directions differ counts, not which side has which: backward with
  // backward is co-current just like forward with forward.
  auto directed = [](const std::string& fo) { return fo == "forward" || fo == "backward"; };
  if (directed(fo1) && directed(fo2) && fo1 != fo2) {
    // Counter-current: the process outlet end and the utility outlet end.
    approach1 = T2in - T1;
    // In the example approach1 is 400 - 350 = 50 K and approach2 is 370 - 300 = 70 K.
    approach2 = T2 - T1in;
  } else if (directed(fo1) && fo1 == fo2) {
    // Co-current: the outlet end and the inlet end.
    approach1 = T2 - T1;
    // In the example approach1 is 370 - 350 = 20 K and approach2 is 400 - 300 = 100 K.
    approach2 = T2in - T1in;
  } else if (fo1 == "mixed" && directed(fo2)) {
    // A mixed first side is taken to be at its outlet temperature throughout, so both ends are
    // measured against T1: 20 K and 50 K in the example.
    approach1 = T2 - T1;
    approach2 = T2in - T1;
  } else if (directed(fo1) && fo2 == "mixed") {
    approach1 = T2 - T1;
    approach2 = T2 - T1;
  } else if (fo1 == "mixed" && fo2 == "mixed") {
    // With both sides mixed there is one temperature on each side and hence a single difference,
    // which serves as both approaches.
    approach1 = T2 - T1;
    approach2 = Value(approach1);
  } else {
    // Names the second option also when the first is the unrecognised one.
    throw ErrorBrowsing("void HeatTransfer::calculateApproaches_()", tag(),
                        flowoption2.description(), fo2);
  }
}
