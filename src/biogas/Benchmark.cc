#include "biogas/Benchmark.h"

#include <cmath>

#include "biogas/BiogasPlant.h"
#include "casestudies/CaseStudy.h"
#include "multistage/StageDriving.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace cs = Orvan::Kernel::casestudy;

const std::string Benchmark::type_{Benchmark::typeName};

Benchmark::Benchmark(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root) try
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      LHVin("LHVin", "LHV-based thermal power input", 0.0, "W", nullptr),
      etaLhv("etaLhv", "Electric yield on LHV basis", 0.35, "", nullptr) {
  ORVAN_LOG(3, "Entered");
  cs::addQuantities(*this, {&LHVin, &etaLhv});
  cs::flagOutputs({}, {&LHVin, &etaLhv});
  if (store) return;
  ORVAN_LOG(3, "Define unit operations");
  cs::addUnits(*this, defaults, {{"ICE", "Internal combustion Engine", "ICE"}});
  ORVAN_LOG(3, "Define stream objects and connect");
  // The engine's inlets in this order: in1 the biogas, in2 the air.
  cs::addStreams(
      *this, defaults,
      {{"BiogasClean", "Clean biogas", "StreamVapor", "source", "out", "ICE", "in"},
       {"AirToICE", "Air to internal combustion engine", "StreamVapor", "source", "out", "ICE",
        "in"},
       {"FlueGas", "Flue gases from ICE", "StreamIdealLiquidVapor", "ICE", "out", "sink", "in"}});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Benchmark::~Benchmark() = default;

void Benchmark::setup() try {
  ORVAN_LOG(4, "Setting input variables");
  cs::setInputs(*this, {{"BiogasClean.P", 1, "atm"}, {"BiogasClean.T", 313.15, "K"}});
  S("BiogasClean.flowoption") = "Nx";
  Q("BiogasClean:Tphase.ndot").set(0.006482480957734203, "kmol/s");
  my_cast<Stream*>(&at("BiogasClean"), __PRETTY_FUNCTION__)->clearComposition();
  Q("BiogasClean:Tphase.x", "CH4").set(0.55, "");
  Q("BiogasClean:Tphase.x", "CO2").set(0.4, "");
  Q("BiogasClean:Tphase.x", "H2O").set(0.05, "");
  Orvan::Kernel::biogas::setCombustionAir(*this, "AirToICE", __PRETTY_FUNCTION__);
  Q("ICE.eta").set(0.35, "");
  ORVAN_LOG(4, "Setting output variables");
  ORVAN_LOG(4, "Initializing cut streams");
  ORVAN_LOG(4, "Defining cut streams");
  ORVAN_LOG(4, "Calling FlowSheet::setup to initialize any embedded FlowSheet");
  // Last, so that the engine fixes its own flash after the inputs above.
  FlowSheet::setup();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Benchmark::post(Calculatable::SolutionMode, int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  LHVin = lhvPower("BiogasClean");
  etaLhv = Q("ICE.We") / LHVin;
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The air flow that leaves 1 % oxygen by mass in the flue gas: lowered by the excess oxygen
// mass flow over the air's oxygen mass fraction, raised by a shortfall; on the scale of the
// biogas mass flow, which the air needed follows.
void Benchmark::makeUserEquations(std::list<Assignment*>::iterator& it) try {
  ORVAN_LOG_ADJ(3, -1, "Entered for " << tag());
  const Value wO2 = Q("AirToICE:Tphase.w", "O2");
  const Value a = Q("FlueGas:Tphase.mdot") * 0.01;
  const Value b = Q("FlueGas:Tphase.mdotcomps", "O2") - a;
  const Value c = b / wO2;
  const Value rhs = Q("AirToICE:Tphase.mdot") - c;
  cs::equate(*this, it, Q("AirToICE:Tphase.mdot"), rhs,
             "Set AirToICE flow so that residual oxygen mass fraction in FlueGas is 0.01",
             "Q(\"AirToICE:Tphase.mdot\") - (Q(\"FlueGas:Tphase.mdotcomps\", \"O2\") - "
             "Q(\"FlueGas:Tphase.mdot\") * 0.01) / Q(\"AirToICE:Tphase.w\", \"O2\")",
             Q("BiogasClean:Tphase.mdot").toDouble());
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// The engine refuses air that cannot burn its methane, and a pass through a refusing engine
// leaves the flue gas the equation corrects the air by as it was: a start with too little
// air for the biogas (the new plant's 10,000 kg/h for 15 times its biogas) stays there. The
// air of complete combustion that leaves 1 % oxygen by mass, its methane burnt to CO2 and
// water, is the start where that lies above the new plant's.
void Benchmark::startAir_() {
  const double wO2 = Q("AirToICE:Tphase.w", "O2").toDouble();
  const double methane = Q("BiogasClean:Tphase.ndotcomps", "CH4").toDouble();
  const double biogas = Q("BiogasClean:Tphase.mdot").toDouble();
  if (!(wO2 > 0.01) || !(methane > 0.0) || !std::isfinite(biogas)) return;
  // kg/s: the oxygen the methane burns with, 2 kmol O2 of 32 kg each per kmol CH4.
  const double burning = 0.01 * biogas + 64.0 * methane;
  const double air = burning / (wO2 - 0.01);
  Value& start = Q("AirToICE:Tphase.mdot");
  if (air > start.toDouble()) start = Value(air, "kg/s");
}

Value Benchmark::lhvPower(const std::string& tag) {
  return Orvan::Kernel::biogas::lhvPower(*this, tag);
}

void Benchmark::putOwnStarts() try {
  cs::putStarts(*this,
                {{"AirToICE:Tphase.mdot", Orvan::Kernel::biogas::combustionAirStart, "kg/h"}});
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Benchmark::calculate(int level) try {
  Orvan::Multistage::calculateRestarting(*this, level, [this] { startAir_(); });
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
