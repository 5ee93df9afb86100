// "HtuNtu" rating a packed absorber: 0.01 kmol/s of 85 % N2 and 15 % CO2 at 10 bar and
// 303.15 K under 0.2 kmol/s of water at 12 bar and 298.15 K, a 0.8 m column with 3 m of
// 25 mm Berl saddles, against the four flashes that one calculation performs, run on
// stand-alone "StreamIdealLiquidVapor" streams at the same specifications: the adiabatic
// mixing flash (PH, new stream) and the equilibrium flash (PT, new stream) of the material
// through the packing, the PT flash of the vapour product and the PH flash of the liquid
// product. The rest of the unit's time is the catalogue, the loading and flooding solves,
// the transfer coefficients, the pressure drop and its working objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HtuNtu.h"
#include "orvan/utility/Enumerations.h"

namespace {

using Orvan::Utility::FlashMode;

void fillComponents() {
  if (NCOMPONENTS == 3 && components[2]->name() == "CO2" && components[1]->name() == "H2O") return;
  components.clear();
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::CO2("CO2", true));
}

template <class T>
std::unique_ptr<T> make(const std::string& type, const std::string& tag) {
  std::unique_ptr<Node> node(NodeFactory().create(type, Orvan::Persistency::Defaults(tag, "bench"),
                                                  0, nullptr, nullptr, nullptr));
  return std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
}

Phase::MassMolarProperties& total(Stream& s) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
}

Phase::MassMolarProperties& phase(Stream& s, const char* tag) {
  return dynamic_cast<Phase::MassMolarProperties&>(s.at(tag));
}

void setState(Stream& s, double P, double T, double ndot, const std::vector<double>& x) {
  s.P = Value(P, "Pa");
  s.T = Value(T, "K");
  total(s).ndot = Value(ndot, "kmol/s");
  for (std::size_t i = 0; i < x.size(); ++i) total(s).x[i] = Value(x[i]);
  s.flowoption = std::string("Nx");
  s.setFlash(FlashMode::PT);
  s.go(Calculatable::sequential, 0);
}

void connect(HtuNtu& unit, Stream& s, std::string port) { unit.attach(s, port); }

struct Case {
  std::unique_ptr<Stream> gas, liquid, vapour, bottom;
  std::unique_ptr<HtuNtu> column;
  // The four stand-alone flashes: mixing (PH), equilibrium (PT), vapour and liquid product.
  std::unique_ptr<Stream> mixing, equilibrium, vapourAlone, liquidAlone;
};

Case build() {
  fillComponents();
  Case c;
  c.gas = make<Stream>("StreamIdealLiquidVapor", "GAS");
  c.liquid = make<Stream>("StreamIdealLiquidVapor", "LIQ");
  c.vapour = make<Stream>("StreamIdealLiquidVapor", "VAP");
  c.bottom = make<Stream>("StreamIdealLiquidVapor", "BOT");
  setState(*c.gas, 10e5, 303.15, 0.01, {0.85, 0.0, 0.15});
  setState(*c.liquid, 12e5, 298.15, 0.2, {0.0, 1.0, 0.0});
  c.column = make<HtuNtu>("HtuNtu", "C");
  c.column->startID = 2;
  c.column->D = Value(0.8, "m");
  c.column->H = Value(3.0, "m");
  connect(*c.column, *c.gas, "in1");
  connect(*c.column, *c.liquid, "in2");
  connect(*c.column, *c.vapour, "out1");
  connect(*c.column, *c.bottom, "out2");
  c.column->calculate(0);
  if (!c.column->errors.value.empty() || c.column->nCalculations.value != 1) {
    std::fprintf(stderr, "HtuNtu did not calculate: %s\n",
                 c.column->errors.value.empty() ? "" : c.column->errors.value.front().c_str());
    std::exit(1);
  }

  c.mixing = make<Stream>("StreamIdealLiquidVapor", "MIX");
  *c.mixing->Tphase = phase(*c.gas, "Vphase");
  c.mixing->setphase(Orvan::Utility::PhaseIndex::vapor);
  *c.mixing->Tphase += phase(*c.liquid, "Lphase");
  c.mixing->P = c.gas->P;
  c.mixing->T = c.gas->T;
  c.equilibrium = make<Stream>("StreamIdealLiquidVapor", "EQ");
  *c.equilibrium = *c.mixing;
  c.equilibrium->P = c.liquid->P;
  c.equilibrium->T = c.liquid->T;
  c.equilibrium->setFlash(FlashMode::PT);
  c.mixing->setFlash(FlashMode::PH);
  c.vapourAlone = make<Stream>("StreamIdealLiquidVapor", "V1");
  *c.vapourAlone = *c.vapour;
  c.vapourAlone->setFlash(FlashMode::PT);
  c.liquidAlone = make<Stream>("StreamIdealLiquidVapor", "L1");
  *c.liquidAlone = *c.bottom;
  c.liquidAlone->setFlash(FlashMode::PH);
  return c;
}

void HtuNtuUnit(benchmark::State& st) {
  Case c = build();
  for (auto _ : st) {
    c.column->calculate(0);
    benchmark::DoNotOptimize(c.column->deltaP.toDouble());
  }
  st.counters["NITER_load"] = c.column->NITER_load.value;
  st.counters["NITER_flood"] = c.column->NITER_flood.value;
}

void HtuNtuFourFlashesAlone(benchmark::State& st) {
  Case c = build();
  for (auto _ : st) {
    // The unit's scratch stream is new at every calculation: so are these two.
    c.mixing->setPristine();
    c.mixing->calculate(0);
    c.equilibrium->setPristine();
    c.equilibrium->calculate(0);
    c.vapourAlone->calculate(0);
    c.liquidAlone->calculate(0);
    benchmark::DoNotOptimize(c.liquidAlone->T.toDouble());
  }
}

}  // namespace

BENCHMARK(HtuNtuUnit);
BENCHMARK(HtuNtuFourFlashesAlone);
