/*
 * Models a hydrogen purification step as a small flowsheet: a separator with given split fractions
 * takes the feed S01, sends the product out as S02 and passes the offgas S03 through a flash drum
 * to S04. A run starts in go, which holds back bad inputs; pre then turns recovery and purity into
 * the separator's split fractions and sets the state of the drum, and post compares the feed with
 * the range of the recovery correlation. In calculated mode pre overwrites recovery from the feed
 * pressure, so a value entered there is lost.
 */
#include "orvan/flowsheet/PressureSwingAbsorption.h"

#include <array>
#include <cmath>

#include "composites/CompositeInputs.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string PressureSwingAbsorption::type_{PressureSwingAbsorption::typeName};

namespace {
// The impurities whose split keeps the product at the purity, in the order they are written.
constexpr std::array<const char*, 6> impurities = {"H2O", "N2", "O2", "CH4", "CO", "CO2"};
}  // namespace

PressureSwingAbsorption::PressureSwingAbsorption(Orvan::Persistency::Defaults defaults, uint32_t id,
                                                 Persistency* store, Persistent* parent,
                                                 Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      recovery("recovery", "H2 recovery", 0.7, "", nullptr),
      purity("purity", "H2 purity", 0.99999, "", nullptr),
      option("option", "Recovery mode", "calculated", nullptr) {
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    addVariable(recovery);
    addVariable(purity);
    addVariable(option);
    // The children are built here just for a unit created without a store.
    if (!store) build_(defaults);
    // Set after the streams: every external stream added raises the flowsheet's limits.
    maxNIn = 1;
    maxNOut = 2;
    inletRequired(0);
    registerSynonym("h2", "out1");
    registerSynonym("offgas", "out2");
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// The names given to relay are the ones pre and post use in paths such as "SEPARATOR.outSplit" and
// "S01.P", so renaming a unit or stream here means changing those strings too.
void PressureSwingAbsorption::build_(const Orvan::Persistency::Defaults& defaults) {
  ORVAN_LOG(3, "Define unit operations");
  addUnit("Separator<2>",
          defaults.relay("SEPARATOR", "PressureSwingAbsorption fixed yield separation"));
  addUnit("FlashDrum", defaults.relay("F2", "Flash offgas outlet"));
  ORVAN_LOG(3, "Define stream objects and connect");
  addStream("StreamIdealLiquidVapor", defaults.relay("S03", "Offgas"), "SEPARATOR", "out2", "F2",
            "in");
  ORVAN_LOG(4, "Setting input streams");
  addStream("StreamIdealLiquidVapor", defaults.relay("S01", "Syngas or fluegas"), "source", "out",
            "SEPARATOR", "in");
  ORVAN_LOG(4, "Setting output streams");
  addStream("StreamIdealLiquidVapor", defaults.relay("S02", "H2"), "SEPARATOR", "out1", "sink",
            "in");
  addStream("StreamIdealLiquidVapor", defaults.relay("S04", "Flashed Offgas"), "F2", "out", "sink",
            "in");
}

void PressureSwingAbsorption::setup() try {
  ORVAN_LOG(3, "Entered for " << tag());
  FlowSheet::setup();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void PressureSwingAbsorption::checkInputs_(InputCheck& check) {
  check("purity", purity, inputcheck::efficiency);
  // In calculated mode pre replaces recovery, so a leftover value there must not block the run.
  if (option.value == "fixed") check("recovery", recovery, inputcheck::fraction);
}

// When the inputs are not accepted, the method returns without entering FlowSheet::go. The same
// checkInputs_ serves here and in pre, so both apply the same rules.
void PressureSwingAbsorption::go(Calculatable::SolutionMode mode, int level) {
  if (CompositeInputs::accepted(*this, [this](InputCheck& c) { checkInputs_(c); }))
    FlowSheet::go(mode, level);
}

void PressureSwingAbsorption::pre(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // Every name and the purity are checked before anything is changed.
  ComponentListInterface& list = componentList(__PRETTY_FUNCTION__);
  const int h2 = list.lookup("H2");
  std::array<int, impurities.size()> columns{};
  for (std::size_t k = 0; k < impurities.size(); ++k) columns[k] = list.lookup(impurities[k]);
  // Recorded on the unit as well: thrown inside an enclosing solve, the refusal would reach
  // the user only as a failed evaluation.
  CompositeInputs check(*this, __PRETTY_FUNCTION__);
  checkInputs_(check);
  check.done();
  const Value atm(1.0, "atm");
  ORVAN_LOG(4, "Setting input values");
  S("SEPARATOR.option") = "D";
  Q("SEPARATOR.deltaP") = Value(0.4, "bar");
  Q("SEPARATOR.T") = Q("S01.T");
  if (option.value == "calculated") {
    const double P = Q("S01.P").toDouble();
    // The power of ten is the fraction of hydrogen lost. At P = 1500000 the exponent is -0.77, the
    // loss 0.17 and the recovery 0.83; at 3000000 they are -1.47, 0.034 and 0.966.
    recovery = Value(1.0 - std::pow(10.0, -0.7 * P / 1500000.0 - 0.07));
  } else if (option.value != "fixed") {
    throw ErrorBrowsing(__PRETTY_FUNCTION__, tag(), option.description(), option.value);
  }
  // The split solves purity = x * recovery / (x * recovery + (1 - x) * split). With x = 0.75,
  // recovery 0.8 and purity 0.99 it is 0.006 / 0.2475 = 0.0242: 0.6 of hydrogen leaves with
  // 0.00606 of impurities, which gives 99 %. The balance counts the listed impurities as the whole
  // rest of the feed.
  const Value& x = Q("S01:Tphase.x", h2);
  // A feed of pure hydrogen has nothing else to let through.
  const Value split =
      x.toDouble() >= 1.0 ? Value(0.0) : x * recovery * (One - purity) / (purity * (One - x));
  for (int column : columns) Q("SEPARATOR.outSplit", 0, column) = split;
  Q("SEPARATOR.outSplit", 0, h2) = recovery;
  S("F2.option") = "PT";
  // About 1.15 bar absolute.
  Q("F2.P") = atm + Value(2.0, "psi");
  Q("F2.T") = Value(313.15, "K");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void PressureSwingAbsorption::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // The limits of the correlation, built once: checked after every calculation.
  static const Value atm(1.0, "atm");
  // The pressure limits are about 21.7 and 4.46 bar absolute. The comparisons are strict, so a
  // feed exactly on a limit raises no warning.
  static const Value highest = atm + Value(300.0, "psi");
  static const Value lowest = atm + Value(50.0, "psi");
  static const Value hottest(323.15, "K");
  static const Value coldest(277.15, "K");
  const Value& P = Q("S01.P");
  const Value& T = Q("S01.T");
  if (P > highest) setWarning("Warning: inlet pressure too high");
  if (P < lowest) setWarning("Warning: inlet pressure too low");
  if (T > hottest) setWarning("Warning: inlet temperature too high");
  if (T < coldest) setWarning("Warning: inlet temperature too low");
  const Value& x = Q("S01:Tphase.x", "H2");
  if (x > Value(0.99999)) setWarning("Warning: inlet hydrogen concentration too high");
  if (x < Value(0.25)) setWarning("Warning: inlet hydrogen concentration too low");
  ORVAN_LOG(4, "Calculating output values");
  // Reached with or without warnings: a feed outside the range still counts as calculated.
  setCalculated();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

VertexBase::PortLocation PressureSwingAbsorption::locationFromPort(std::string port) const {
  // The plain port names are compared, so a synonym such as "h2" passed in here would land on the
  // west side, like the inlet.
  if (port == "out1") return north;
  if (port == "out2") return south;
  return west;
}

PressureSwingAbsorption::~PressureSwingAbsorption() = default;
