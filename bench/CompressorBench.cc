// "Compressor" on the kernel's five components as an ideal vapour: 1 bar and 300 K to
// 3 bar. One compressor calculation (gather, PS flash of its isentropic copy, powers, PH
// flash of the outlet) against the PS and the PH flash of two stand-alone streams with
// the same specifications. The stand-alone streams reach the compressor's "Tis" and "T"
// before the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/Compressor.h"
#include "orvan/utility/Enumerations.h"

namespace {

// Mole fractions in the order kernelComponents adds the components; they sum to 1.
const std::vector<double> kernelGas = {0.34, 0.6, 0.058, 0.001, 0.001};

void kernelComponents() {
  // The component list is global, so a repeated build keeps a list that already has five entries
  // with water third, and otherwise refills it.
  if (NCOMPONENTS == 5 && components[2]->name() == "H2O") return;
  components.clear();
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
}

template <class T>
std::unique_ptr<T> make(const std::string& type, const std::string& tag) {
  std::unique_ptr<Node> node(NodeFactory().create(type, Orvan::Persistency::Defaults(tag, "bench"),
                                                  tag == "K" ? 0 : 0xffffffffu, nullptr, nullptr,
                                                  nullptr));
  // Ownership passes to the typed pointer. T has to match the class created for the type name,
  // since a failed cast yields null.
  return std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
}

Phase::MassMolarProperties& total(Stream& s) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
}

// Sets inputs first and then runs a PT flash, which brings the stream to a solved state. Flow and
// composition are the same for every caller, so S and H can later be copied from one stream to
// another.
void setState(Stream& s, double P, double T) {
  s.P = Value(P, "Pa");
  s.T = Value(T, "K");
  total(s).ndot = Value(0.01, "kmol/s");
  for (std::size_t i = 0; i < kernelGas.size(); ++i) total(s).x[i] = Value(kernelGas[i]);
  s.flowoption = std::string("Nx");
  s.setFlash(Orvan::Utility::FlashMode::PT);
  s.go(Calculatable::sequential, 0);
}

// The compressor is declared last and so destroyed first, while the streams attached to it still
// exist.
struct Case {
  std::unique_ptr<Stream> in, out, ps, ph;
  std::unique_ptr<Compressor> k;
};

Case build() {
  kernelComponents();
  Case c;
  c.in = make<Stream>("StreamVapor", "IN");
  c.out = make<Stream>("StreamVapor", "OUT");
  c.ps = make<Stream>("StreamVapor", "PS");
  c.ph = make<Stream>("StreamVapor", "PH");
  c.k = make<Compressor>("Compressor", "K");
  setState(*c.in, 1e5, 300.0);
  // These two start at the outlet pressure and keep it; only the 300 K is given up when the PS and
  // PH flashes below solve for T.
  setState(*c.ps, 3e5, 300.0);
  setState(*c.ph, 3e5, 300.0);
  // translate and attach share one string variable, so attach gets the port name as translate
  // leaves it.
  std::string port = "in1";
  c.k->translate(port);
  c.k->attach(*c.in, port);
  port = "out1";
  c.k->translate(port);
  c.k->attach(*c.out, port);
  c.k->P = Value(3e5, "Pa");
  c.k->theta = Value(0.8);
  c.k->calculate(0);
  // Inlet entropy at 3 bar defines the isentropic outlet, so this flash has to land on the
  // compressor's Tis.
  total(*c.ps).S = total(*c.in).S;
  c.ps->setFlash(Orvan::Utility::FlashMode::PS);
  c.ps->go(Calculatable::sequential, 0);
  // The outlet's H exists only after calculate has run, so this copy cannot move above it.
  total(*c.ph).H = total(*c.out).H;
  c.ph->setFlash(Orvan::Utility::FlashMode::PH);
  c.ph->go(Calculatable::sequential, 0);
  // A reported error or a gap above 1e-4 K in either temperature ends the whole program, so no
  // timings appear for cases that differ.
  if (!c.k->errors.value.empty() || std::fabs(c.ps->T.toDouble() - c.k->Tis.toDouble()) > 1e-4 ||
      std::fabs(c.ph->T.toDouble() - c.k->T.toDouble()) > 1e-4) {
    std::fprintf(stderr, "compressor and streams disagree: Tis %.9g / %.9g, T %.9g / %.9g\n",
                 c.k->Tis.toDouble(), c.ps->T.toDouble(), c.k->T.toDouble(), c.ph->T.toDouble());
    std::exit(1);
  }
  return c;
}

// build has already solved the unit once, so the timed calls repeat a calculation with unchanged
// inputs.
void CompressorUnit(benchmark::State& st) {
  Case c = build();
  for (auto _ : st) {
    c.k->calculate(0);
    benchmark::DoNotOptimize(c.k->T.toDouble());
  }
}

// Both streams keep the S, H and flash modes set in build, so each pass repeats the same two
// flashes.
void CompressorStreamsAlone(benchmark::State& st) {
  Case c = build();
  for (auto _ : st) {
    c.ps->go(Calculatable::sequential, 0);
    c.ph->go(Calculatable::sequential, 0);
    benchmark::DoNotOptimize(c.ph->T.toDouble());
  }
}

}  // namespace

BENCHMARK(CompressorUnit);
BENCHMARK(CompressorStreamsAlone);
