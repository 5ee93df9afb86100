#include "orvan/flowsheet/Decanter.h"

#include <sstream>

#include "composites/CompositeInputs.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Decanter::type_{Decanter::typeName};

namespace {

const char* const constructorName =
    "Decanter::Decanter(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
    "Persistent*)";

std::string valueText(const Value& v) {
  std::ostringstream out;
  v.print_(out);
  return out.str();
}

// Fraction of each of the first nine components of the liquid sent to the light liquid.
constexpr double lightSplit[9] = {0.2, 0.5, 0.5, 1, 0.8, 0.5, 1, 1, 1};

}  // namespace

Decanter::Decanter(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      xH2O("xH2O", "Molar fraction of water in the light phase", 0.01, "", nullptr) {
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    addVariable(xH2O);
    if (!store) build_(defaults);
    // Set after the streams: every external stream added raises the flowsheet's limits.
    maxNIn = 1;
    maxNOut = 3;
    inletRequired(0);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(constructorName);
    throw;
  }
}

void Decanter::build_(const Orvan::Persistency::Defaults& defaults) {
  ORVAN_LOG(3, "Define unit operations");
  addUnit("FlashDegasser<StreamIdealLiquidVapor>", defaults.relay("DRUM", "VL Flash"));
  addUnit("Separator<2>", defaults.relay("SEP", "Split organics"));
  ORVAN_LOG(3, "Define stream objects and connect");
  addStream("StreamIdealLiquidVapor", defaults.relay("L12", "Liquid"), "DRUM", "out2", "SEP", "in");
  ORVAN_LOG(4, "Setting input streams");
  addStream("StreamIdealLiquidVapor", defaults.relay("F", "Feed stream"), "source", "out", "DRUM",
            "in");
  ORVAN_LOG(4, "Setting output streams");
  addStream("StreamVapor", defaults.relay("V", "Vapor Phase"), "DRUM", "out1", "sink", "in");
  addStream("StreamIdealLiquidVapor", defaults.relay("L1", "Light Liquid Phase"), "SEP", "out1",
            "sink", "in");
  addStream("StreamIdealLiquidVapor", defaults.relay("L2", "Heavy Liquid Phase"), "SEP", "out2",
            "sink", "in");
}

void Decanter::setup() try {
  ORVAN_LOG_ADJ(3, 100, "Entered for " << tag());
  // The split table covers nine components: checked before anything changes.
  if (NCOMPONENTS < 9)
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "the decanter's split fractions need at least 9 components, the list "
                       "holds " +
                           std::to_string(NCOMPONENTS));
  S("DRUM.option") = "DH";
  Q("DRUM.deltaP").set(0.0, "Pa");
  Q("DRUM.duty").set(0.0, "W");
  S("SEP.option") = "D";
  Q("SEP.deltaP").set(0.0, "Pa");
  for (int k = 0; k < 9; ++k) Q("SEP.outSplit", 0, k).set(lightSplit[k], "");
  FlowSheet::setup();
  ORVAN_LOG_ADJ(4, 100, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Decanter::checkInputs_(InputCheck& check) { check("xH2O", xH2O, inputcheck::fraction); }

void Decanter::go(Calculatable::SolutionMode mode, int level) {
  if (CompositeInputs::accepted(*this, [this](InputCheck& c) { checkInputs_(c); }))
    FlowSheet::go(mode, level);
}

void Decanter::pre(Calculatable::SolutionMode, int) try {
  CompositeInputs check(*this, __PRETTY_FUNCTION__);
  checkInputs_(check);
  check.done();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Decanter::makeUserEquations(std::list<Assignment*>::iterator& it) try {
  ORVAN_LOG_ADJ(3, 100, "Entered for " << tag());
  Value& split = Q("SEP.outSplit", 0, "H2O");
  const Value& x = Q("L1:Tphase.x", "H2O");
  ORVAN_LOG_ADJ(4, 100, "SEP.outSplit[0][H2O] = " << valueText(split));
  ORVAN_LOG_ADJ(4, 100, "L1.Tphase.x[H2O] = " << valueText(x));
  Value rhs;
  if (x.toDouble() == 0.0) {
    // No water in the light liquid: the fraction goes to its upper bound instead of to an
    // infinite value.
    setWarning("no water in the light liquid L1: the water split to it is set to 1");
    rhs = One;
  } else {
    rhs = split * (One + (xH2O - x) / x);
  }
  makeAssignment(it, split, rhs, "water content of organic phase",
                 "Q(\"SEP.outSplit\", 0, \"H2O\") * (One + (xH2O - (Q(\"L1:Tphase.x\", "
                 "\"H2O\"))) / (Q(\"L1:Tphase.x\", \"H2O\")))",
                 0, Orvan::Utility::ScalingMode::arctangent, 0.0, 1.0, One);
  // SEP divides the drum's liquid at the drum's temperature: left at its own temperature it
  // heated or cooled both liquids, and the decanter's energy balance missed by its duty. An
  // equation, not a copy before the pass: the drum's temperature is known only after it.
  makeAssignment(it, Q("SEP.T"), Q("L12.T"), "temperature of the liquids' split", "Q(\"L12.T\")", 0,
                 Orvan::Utility::ScalingMode::noscaling, 0.0, 1.0, One);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

VertexBase::PortLocation Decanter::locationFromPort(std::string port) const {
  if (port == "out1") return north;
  if (port == "out2") return east;
  if (port == "out3") return south;
  return west;
}

Decanter::~Decanter() = default;
