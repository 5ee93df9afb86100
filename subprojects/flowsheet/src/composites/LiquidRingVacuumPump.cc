#include "orvan/flowsheet/LiquidRingVacuumPump.h"

#include "composites/CompositeInputs.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Connectivity.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string LiquidRingVacuumPump::type_{LiquidRingVacuumPump::typeName};

namespace {
const char* const constructorName =
    "LiquidRingVacuumPump::LiquidRingVacuumPump(Orvan::Persistency::Defaults, uint32_t, "
    "Persistency*, Persistent*, Persistent*)";
}  // namespace

LiquidRingVacuumPump::LiquidRingVacuumPump(Orvan::Persistency::Defaults defaults, uint32_t id,
                                           Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      P("P", "Discharge pressure", 101325.0, "Pa", nullptr),
      T("T", "Liquid ring temperature", 278.15, "K", nullptr),
      purge("purge", "Fraction of liquid ring circulation purged", 0.1, "", nullptr),
      cr("cr", "Compression ratio", 1.0, "", nullptr),
      We("We", "Total electrical power", 0.0, "W", nullptr) {
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    for (Quantity* q : {&P, &T, &purge, &cr, &We}) addVariable(*q);
    if (!store) build_(defaults);
    // Set after the streams: every external stream added raises the flowsheet's limits.
    maxNIn = 2;
    maxNOut = 2;
    inletRequired(0);
    inletRequired(1);
    // The ring carries (1 - purge) / purge times the make-up: by direct substitution the
    // torn ring flow closes by a factor 1 - purge per pass, hundreds of passes at a small
    // purge. The secant steps close that linear loop in a few.
    cutMethod_ = Orvan::Utility::CutsSolution::wegstein;
    ORVAN_LOG(4, "Making selected inputs/outputs visible in GUI");
    P.setInput();
    T.setInput();
    purge.setInput();
    cr.setOutput();
    We.setOutput();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(constructorName);
    throw;
  }
}

void LiquidRingVacuumPump::build_(const Orvan::Persistency::Defaults& defaults) {
  ORVAN_LOG(3, "Define unit operations");
  const char* const drum = "FlashDegasser<StreamIdealLiquidVapor>";
  addUnit("Compressor", defaults.relay("COMPRV", "Liquid Ring Vacuum Pump"));
  addUnit(drum, defaults.relay("DRUM2", "Separation drum"));
  addUnit("Divider", defaults.relay("TEE", "Stream Divider"));
  addUnit("FlashDrum", defaults.relay("HX", "Liquid ring cooler"));
  addUnit("Mixer", defaults.relay("MIX1", "Liquid ring Mixer"));
  addUnit(drum, defaults.relay("DRUM1", "Separation drum"));
  addUnit("Pump", defaults.relay("COMPRL", "Liquid Ring Vacuum Pump"));
  my_cast<VertexBase*>(&at("COMPRL"), constructorName)->setIcon("Compressor", 62, 81.499969);
  addUnit("Mixer", defaults.relay("MIX2", "Post Mixer"));

  struct Link {
    const char* tag;
    const char* description;
    const char* from;
    const char* fromPort;
    const char* to;
    const char* toPort;
  };
  const Link links[] = {
      {"S02", "Vacuum vapor liquid mixture", "MIX1", "out", "DRUM1", "in"},
      {"S02V", "Vacuum vapor", "DRUM1", "out1", "COMPRV", "in"},
      {"S02L", "Vacuum liquid", "DRUM1", "out2", "COMPRL", "in"},
      {"S03V", "Recompressed vapor", "COMPRV", "out", "MIX2", "in"},
      {"S03L", "Recompressed liquid", "COMPRL", "out", "MIX2", "in"},
      {"S03", "Recompressed vapor liquid mixture", "MIX2", "out", "DRUM2", "in"},
      {"S05", "Recompressed liquids", "DRUM2", "out2", "TEE", "in"},
      {"S07", "Warm liquid ring", "TEE", "out2", "HX", "in"},
      {"S08", "Cool liquid ring", "HX", "out", "MIX1", "in2"},
      {"S01", "Vacuum vapors", "source", "out", "MIX1", "in1"},
      {"S00", "Makeup liquid", "source", "out", "MIX2", "in"},
      {"S04", "Recompressed vapors", "DRUM2", "out1", "sink", "in"},
      {"S06", "Liquid discharge", "TEE", "out1", "sink", "in"},
  };
  ORVAN_LOG(3, "Define stream objects and connect");
  for (const Link& l : links) {
    if (std::string(l.tag) == "S01") ORVAN_LOG(4, "Setting input streams");
    if (std::string(l.tag) == "S04") ORVAN_LOG(4, "Setting output streams");
    addStream("StreamIdealLiquidVapor", defaults.relay(l.tag, l.description), l.from, l.fromPort,
              l.to, l.toPort);
  }
}

void LiquidRingVacuumPump::setup() try {
  ORVAN_LOG(3, "Entered for " << tag());
  ORVAN_LOG(4, "Setting input variables");
  ORVAN_LOG(4, "Initializing cut streams");
  // The ring is water wherever the list holds it; the first component is only the fallback.
  int ring = 0;
  ComponentListInterface& list = componentList(__PRETTY_FUNCTION__);
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (list.name(i) == "H2O") ring = i;
  S("S08.flowoption") = "Mx";
  Q("S08:Tphase.mdot").set(5000.0, "kg/h");
  for (int i = 0; i < NCOMPONENTS; ++i) Q("S08:Tphase.x", i).set(i == ring ? 1.0 : 0.0, "");
  my_cast<Model*>(&at("S08"), __PRETTY_FUNCTION__)->calculate(0);
  S("COMPRV.option") = "P";
  Q("COMPRV.deltas").set(0.0, "W/K");
  for (const char* drum : {"DRUM1", "DRUM2"}) {
    const std::string d(drum);
    S(d + ".option") = "DH";
    Q(d + ".deltaP").set(0.0, "Pa");
    Q(d + ".duty").set(0.0, "W");
  }
  // The products leave at the discharge pressure: DRUM2 would take the lowest of its feeds,
  // the make-up's when that comes in below P. The make-up is a liquid, so bringing it to P
  // takes a few watts that the pump leaves out.
  S("DRUM2.option") = "PH";
  S("HX.option") = "DT";
  // The torn ring carries ten to a hundred times the flow through the pump, and the cut's
  // error is close to absolute in kmol/s: the flowsheet's 1e-6 let the water close only to
  // about 1e-4 of the throughput.
  seqTol = Value(1e-13);
  Q("HX.deltaP").set(0.0, "Pa");
  ORVAN_LOG(4, "Defining cut streams");
  addCut("S08");
  ORVAN_LOG(4, "Making selected outputs visible in GUI");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void LiquidRingVacuumPump::checkInputs_(InputCheck& check) {
  check("P", P, inputcheck::positive);
  check("T", T, inputcheck::positive);
  // Without a purge the ring has no steady state.
  check("purge", purge, inputcheck::efficiency);
}

void LiquidRingVacuumPump::go(Calculatable::SolutionMode mode, int level) {
  if (CompositeInputs::accepted(*this, [this](InputCheck& c) { checkInputs_(c); }))
    FlowSheet::go(mode, level);
}

void LiquidRingVacuumPump::pre(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  CompositeInputs check(*this, __PRETTY_FUNCTION__);
  checkInputs_(check);
  check.done();
  ORVAN_LOG(4, "Setting input values");
  Q("S08bis.T") = T;
  // The ring returns at the pressure of DRUM2, P. The torn copy takes P as its first estimate
  // only and the cut owns it afterwards: set on every pass, it would overrule the cut.
  if (isPristine()) Q("S08bis.P") = P;
  Q("COMPRL.P") = P;
  // The liquid pump is a flash drum at its own temperature: left at its default it heated
  // the ring to 298.15 K whatever the ring and the cooler. It delivers at the temperature of
  // DRUM1's liquid of the last pass, which the passes bring to the ring's.
  Q("COMPRL.T") = Q("S02L.T");
  Q("COMPRV.P") = P;
  // Also on every pass: a pump stored before DRUM2 delivered at P has it at "DH".
  S("DRUM2.option") = "PH";
  Q("DRUM2.P") = P;
  Q("HX.T") = T;
  Q("TEE.outSplit", 0) = purge;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void LiquidRingVacuumPump::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  auto& gas = dynamic_cast<Object&>(inlet(0));
  cr = P / gas.Q("P");
  // The power both machines take: the compressor books it as positive, the liquid pump with
  // the sign of its pressure drop (inlet less outlet), negative. Their plain sum understated
  // the pump's power by twice the liquid pump's.
  We = Q("COMPRV.We") - Q("COMPRL.We");
  if (auto* s = dynamic_cast<Stream*>(&gas); s && s->Tphase->totalFlow().toDouble() == 0.0)
    setWarning("no gas flow on the vacuum side: nothing to compress");
  setCalculated();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

LiquidRingVacuumPump::~LiquidRingVacuumPump() = default;
