// The cost of a stream's checks per model family and flash mode: every case flashes a fresh
// stream (its estimate, the ideal solve that starts a fugacity-solved flash, the flash)
// "judged", through the stream's own solveFlash with the checks of its end, against "plain",
// the same flash without them (the flash layer's solveFlash: Flash, FlashVlT or FlashVlTx).
// Per family a one-component and a mixture state (see fluids), each in PT, PH, PS, RT, PA and
// SA where the stream type offers the mode: PT at the state; PH, PS and RT on the state's own
// enthalpy, entropy and molar volume, PH and PS started 5 K above, RT at 0.8 times its
// pressure; PA at the state's own vapour fraction (0.5 where the state is one phase, at
// the pressure the fluid names); SA at the entropy and fraction of that PA end (the state's
// own where it splits), started at 1.1 times its pressure and 3 K above. Before the timing both
// ends are checked against the state (T, P, vapour fraction); a side whose end is not the state is
// skipped with both ends named, so a judged flash that reaches the state where the plain one fails
// is timed alone. The stream's construction is not timed: fresh streams are built in batches
// outside it. With ORVAN_FLASHCHECK_ONCE set, each case times one flash, so that callgrind,
// told to collect inside `timed` alone, counts the instructions of one flash of each side:
//   ORVAN_FLASHCHECK_ONCE=1 valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='*::timed(Stream&, bool)' build/bench/bench
//     --benchmark_filter='^FlashCheck/PR/CO2/PT/judged$'
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "KernelComponents.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/argon.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/ethanol.h"
#include "orvan/components/purecomps/helium.h"
#include "orvan/components/purecomps/ibutane.h"
#include "orvan/components/purecomps/ipentane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/methanol.h"
#include "orvan/components/purecomps/nheptane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/noctane.h"
#include "orvan/components/purecomps/pentane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/streams/FlashVl.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"

namespace {

using Orvan::Utility::FlashMode;

// The component sets: the kernel's five (with Gross and Sadowski's non-associating PC-SAFT
// parameters), GERG-2004's eighteen in its table order, water with methanol and ethanol
// (NRTL pairs and UNIFAC groups), water alone.
enum class Set { kernel, gerg, alcohols, water };

const char* const setNames[] = {
    "CO2;CH4;H2O;N2;O2",
    "CH4;N2;CO2;C2H6;C3H8;nC4H10;iC4H10;nC5H12;iC5H12;nC6H14;nC7H16;nC8H18;H2;O2;CO;H2O;He;Ar",
    "H2O;MeOH;EtOH", "H2O"};

void install(Set set) {
  // Another file's benchmarks may have left the kernel's five without their PC-SAFT
  // parameters: those are set again whatever the list holds.
  if (set == Set::kernel) {
    benchkernel::installKernelComponents();
    return;
  }
  if (components.compnames() == setNames[static_cast<int>(set)]) return;
  components.clear();
  switch (set) {
    case Set::kernel: break;
    case Set::gerg:
      for (ComponentGeneric* c : std::vector<ComponentGeneric*>{
               new purecomps::methane("CH4"), new purecomps::N2("N2", true),
               new purecomps::CO2("CO2", true), new purecomps::ethane("C2H6"),
               new purecomps::propane("C3H8"), new purecomps::butane("nC4H10"),
               new purecomps::ibutane("iC4H10"), new purecomps::pentane("nC5H12"),
               new purecomps::ipentane("iC5H12"), new purecomps::nhexane("nC6H14"),
               new purecomps::nheptane("nC7H16"), new purecomps::noctane("nC8H18"),
               new purecomps::H2("H2", true), new purecomps::O2("O2", true),
               new purecomps::CO("CO", true), new purecomps::water("H2O"),
               new purecomps::helium("He"), new purecomps::argon("Ar")})
        components.addcomp(c);
      break;
    case Set::alcohols: {
      using namespace Phase::Activity;
      components.addcomp(new purecomps::water("H2O"));
      components.addcomp(new purecomps::methanol("MeOH"));
      components.addcomp(new purecomps::ethanol("EtOH"));
      ParametersNrtl1::resize();
      ParametersNrtl1::setA(0, 1, 0.3);
      ParametersNrtl1::setB(0, 1, -120.0, 350.0);
      ParametersNrtl1::setA(0, 2, 0.3);
      ParametersNrtl1::setB(0, 2, 650.0, -60.0);
      ParametersNrtl1::setA(1, 2, 0.3);
      ParametersNrtl1::setB(1, 2, 10.0, 10.0);
      ParametersUnifac::clearComponents();
      ParametersUnifac::addComponent(ComponentUnifac{{{16, 1}}});                  // water
      ParametersUnifac::addComponent(ComponentUnifac{{{15, 1}}});                  // methanol
      ParametersUnifac::addComponent(ComponentUnifac{{{1, 1}, {2, 1}, {14, 1}}});  // ethanol
      break;
    }
    case Set::water: components.addcomp(new purecomps::water("H2O")); break;
  }
}

// A fluid: a stream type, its components and feed, the state (P, T) and the pressure of
// its PA case (0: the state's).
struct Fluid {
  const char* label;
  const char* type;
  Set set;
  std::vector<double> z;
  double P, T, Ppa;
};

// CO2, CH4, H2O, N2, O2.
const std::vector<double> co2 = {1, 0, 0, 0, 0};
const std::vector<double> kernelFeed = {0.34, 0.6, 0.058, 0.001, 0.001};
const std::vector<double> co2Methane = {0.7, 0.3, 0, 0, 0};
const std::vector<double> airKernel = {0, 0, 0, 0.79, 0.21};
// GERG-2004: methane; methane 0.80, ethane 0.08, propane 0.06, n-butane 0.04, n-pentane 0.02.
const std::vector<double> gergMethane = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<double> richGas = {0.80, 0, 0, 0.08, 0.06, 0.04, 0, 0.02, 0,
                                     0,    0, 0, 0,    0,    0,    0, 0,    0};
// GERG-2004: methane 0.6, CO2 0.4, a gas far from any split at 200 K and 1.5 kPa.
const std::vector<double> coldGas = {0.6, 0, 0.4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Water, methanol, ethanol.
const std::vector<double> water3 = {1, 0, 0};
const std::vector<double> waterEthanol = {0.5, 0, 0.5};
const std::vector<double> waterMethanol = {0.6, 0.4, 0};

// The one-component states are CO2 gas at 284.2 K and 2.24 bar where the kernel's
// components serve (its PA at 30 bar), methane gas for GERG-2004, water vapour at 1 bar for
// the activity models and IAPWS-95, liquid water for the preset liquids. GERG-2004's cold
// gas is a state whose judge polishes the one-phase split it installs.
const Fluid fluids[] = {
    {"Ideal/CO2", "StreamIdealLiquidVapor", Set::kernel, co2, 2.24e5, 284.2, 30e5},
    {"Ideal/mix", "StreamIdealLiquidVapor", Set::kernel, kernelFeed, 6.5e5, 300.0, 0},
    {"Nrtl1/H2O", "StreamNrtl1LiquidVapor", Set::alcohols, water3, 1e5, 400.0, 0},
    {"Nrtl1/mix", "StreamNrtl1LiquidVapor", Set::alcohols, waterEthanol, 1.013e5, 356.0, 0},
    {"Unifac/H2O", "StreamUnifacLiquidVapor", Set::alcohols, water3, 1e5, 400.0, 0},
    {"Unifac/mix", "StreamUnifacLiquidVapor", Set::alcohols, waterEthanol, 1.013e5, 356.0, 0},
    {"PR/CO2", "StreamPengRobinsonLiquidVapor", Set::kernel, co2, 2.24e5, 284.2, 30e5},
    {"PR/mix", "StreamPengRobinsonLiquidVapor", Set::kernel, kernelFeed, 6.5e5, 300.0, 0},
    {"SRK/CO2", "StreamKwongRedlichSoaveLiquidVapor", Set::kernel, co2, 2.24e5, 284.2, 30e5},
    {"SRK/mix", "StreamKwongRedlichSoaveLiquidVapor", Set::kernel, kernelFeed, 6.5e5, 300.0, 0},
    {"Pcsaft/CO2", "StreamPcsaftLiquidVapor", Set::kernel, co2, 2.24e5, 284.2, 30e5},
    {"Pcsaft/mix", "StreamPcsaftLiquidVapor", Set::kernel, co2Methane, 10e5, 200.0, 0},
    {"Gerg/CH4", "StreamGerg2004LiquidVapor", Set::gerg, gergMethane, 10e5, 200.0, 20e5},
    {"Gerg/mix", "StreamGerg2004LiquidVapor", Set::gerg, richGas, 30e5, 250.0, 0},
    {"Gerg/cold", "StreamGerg2004LiquidVapor", Set::gerg, coldGas, 1.5e3, 200.0, 0},
    {"Iapws/H2O", "StreamIapwsLiquidVapor", Set::water, {1.0}, 1e5, 400.0, 0},
    {"Liquid/H2O", "StreamLiquid", Set::alcohols, water3, 1.5e5, 330.0, 0},
    {"Liquid/air", "StreamLiquid", Set::kernel, airKernel, 9.31e5, 450.0, 0},
    {"Liquid/mix", "StreamLiquid", Set::alcohols, waterMethanol, 1.5e5, 330.0, 0},
    {"Nrtl1Liquid/mix", "StreamNrtl1Liquid", Set::alcohols, waterMethanol, 1.5e5, 330.0, 0},
    {"IdealLiquidSolid/air", "StreamIdealLiquidSolid", Set::kernel, airKernel, 9.31e5, 450.0, 0},
    {"IdealSolidTwin/CO2", "StreamIdealLiquidSolidVapor", Set::kernel, co2, 2.24e5, 284.2, 30e5},
    {"IdealSolidTwin/mix", "StreamIdealLiquidSolidVapor", Set::kernel, kernelFeed, 6.5e5, 300.0, 0},
    {"SrkSolidTwin/CO2", "StreamKwongRedlichSoaveLiquidSolidVapor", Set::kernel, co2, 2.24e5, 284.2,
     30e5},
    {"SrkSolidTwin/mix", "StreamKwongRedlichSoaveLiquidSolidVapor", Set::kernel, kernelFeed, 6.5e5,
     300.0, 0},
};

const FlashMode modes[] = {FlashMode::PT, FlashMode::PH, FlashMode::PS,
                           FlashMode::RT, FlashMode::PA, FlashMode::SA};
const char* const modeNames[] = {"PT", "PH", "PS", "RT", "PA", "SA"};

Phase::MassMolarProperties& total(Stream& s) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
}

std::unique_ptr<Stream> create(const Fluid& f, double P, double T) {
  install(f.set);
  std::unique_ptr<Node> node(NodeFactory().create(
      f.type, Orvan::Persistency::Defaults("S", "bench"), 0, nullptr, nullptr, nullptr));
  std::unique_ptr<Stream> s(dynamic_cast<Stream*>(node.release()));
  s->P = Value(P, "Pa");
  s->T = Value(T, "K");
  auto& t = total(*s);
  t.ndot = Value(0.001, "kmol/s");
  for (std::size_t i = 0; i < f.z.size(); ++i) t.x[i] = Value(f.z[i]);
  return s;
}

double vapourFraction(const Stream& s) {
  return s.Fraction(Orvan::Utility::PhaseIndex::vapor, true).toDouble();
}

// A case: the fluid, the mode, and the specification taken from the fluid's PT state.
struct Case {
  const Fluid* fluid = nullptr;
  FlashMode mode = FlashMode::PT;
  double P0 = 0, T0 = 0;  // where the flash starts
  double H = 0, S = 0, v = 0, alfa = 0;
  double P = 0, T = 0;  // the state the flash must end on (T or P free: checked after)
  std::string why;      // not empty: the case cannot run

  std::unique_ptr<Stream> make() const {
    auto s = create(*fluid, P0, T0);
    auto& t = total(*s);
    t.H = Value(H, "J/kmol");
    t.S = Value(S, "J/kmol/K");
    t.v = Value(v, "m3/kmol");
    if (mode == FlashMode::PA || mode == FlashMode::SA)
      dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(alfa);
    s->setFlash(mode);
    return s;
  }
};

// The flash a fresh stream makes, judged or plain.
int flash(Stream& s, bool judged) {
  s.estimate(s.P, s.T);
  s.precompute_isIdeal();
  if (judged) return s.solveFlash(false, false);
  if (auto* f = dynamic_cast<FlashVlTx*>(&s)) return f->FlashVlTx::solveFlash(false, false);
  if (auto* f = dynamic_cast<FlashVlT*>(&s)) return f->FlashVlT::solveFlash(false, false);
  return dynamic_cast<Flash&>(s).Flash::solveFlash(false, false);
}

Case prepare(const Fluid& f, FlashMode mode) {
  Case c;
  c.fluid = &f;
  c.mode = mode;
  c.P = f.P;
  c.T = f.T;
  c.P0 = f.P;
  c.T0 = f.T;
  try {
    auto pt = create(f, f.P, f.T);
    pt->setFlash(FlashMode::PT);
    pt->go(Calculatable::sequential, 0);
    if (!pt->errors.value.empty()) {
      c.why = "PT: " + pt->errors.value.front();
      return c;
    }
    const bool two = dynamic_cast<FlashVl*>(pt.get()) != nullptr;
    c.H = total(*pt).H.toDouble();
    c.S = total(*pt).S.toDouble();
    c.v = total(*pt).v.toDouble();
    c.alfa = vapourFraction(*pt);
    switch (mode) {
      case FlashMode::PH:
      case FlashMode::PS: c.T0 = f.T + 5.0; break;
      case FlashMode::RT: c.P0 = 0.8 * f.P; break;
      case FlashMode::PA:
        if (!two) {
          c.why = "no vapour phase";
          return c;
        }
        if (f.Ppa > 0.0 || c.alfa <= 1e-6 || c.alfa >= 1.0 - 1e-6) {
          c.P = c.P0 = f.Ppa > 0.0 ? f.Ppa : f.P;
          c.alfa = 0.5;
          c.T = std::nan("");  // the saturation's, whichever the flashes agree on
        }
        break;
      case FlashMode::SA: {
        if (!two) {
          c.why = "no vapour phase";
          return c;
        }
        // The PA end at the fluid's pressure (the state's own where it splits) and 0.5 where
        // the state is one phase; the SA starts at 1.1 times its pressure, 3 K above it.
        if (f.Ppa > 0.0 || c.alfa <= 1e-6 || c.alfa >= 1.0 - 1e-6) {
          c.P = f.Ppa > 0.0 ? f.Ppa : f.P;
          c.alfa = 0.5;
          auto pa = create(f, c.P, f.T);
          dynamic_cast<Phase::Mass&>(pa->at("Vphase")).fraction = Value(c.alfa);
          pa->setFlash(FlashMode::PA);
          pa->go(Calculatable::sequential, 0);
          if (!pa->errors.value.empty()) {
            c.why = "PA: " + pa->errors.value.front();
            return c;
          }
          c.T = pa->T.toDouble();
          c.S = total(*pa).S.toDouble();
        }
        c.P0 = 1.1 * c.P;
        c.T0 = c.T + 3.0;
        break;
      }
      default: break;
    }
    c.make();  // a mode the type does not offer throws here
  } catch (Error& e) {
    c.why = e.message();
  } catch (std::exception& e) {
    c.why = e.what();
  }
  return c;
}

// Whether each end (plain, judged) is the state, and, where one is not, both ends named.
struct Verdict {
  bool ends[2] = {false, false};
  std::string why;
};

Verdict check(const Case& c) {
  double end[2][4];
  std::string refusal[2];
  for (int judged = 0; judged < 2; ++judged) {
    auto s = c.make();
    end[judged][0] = flash(*s, judged != 0);
    refusal[judged] = s->outcome().message;
    end[judged][1] = s->Temperature().toDouble();
    end[judged][2] = s->Pressure().toDouble();
    end[judged][3] = vapourFraction(*s);
  }
  // PA of a one-phase state: the saturation's T, the judged end's where it is the state.
  const double T = std::isnan(c.T) ? end[1][1] : c.T;
  Verdict v;
  for (int judged = 0; judged < 2; ++judged) {
    const double* e = end[judged];
    v.ends[judged] = e[0] == 0 && std::fabs(e[1] - T) <= 1e-4 &&
                     std::fabs(e[2] - c.P) <= 1e-6 * c.P && std::fabs(e[3] - c.alfa) <= 1e-6;
  }
  if (v.ends[0] && v.ends[1]) return v;
  char text[600];
  std::snprintf(text, sizeof text,
                "judged (%g, %.7g K, %.7g Pa, %.7g), plain (%g, %.7g K, %.7g Pa, %.7g), state "
                "%.7g K, %.7g Pa, %.7g; %s / %s",
                end[1][0], end[1][1], end[1][2], end[1][3], end[0][0], end[0][1], end[0][2],
                end[0][3], c.T, c.P, c.alfa, refusal[1].substr(0, 120).c_str(),
                refusal[0].substr(0, 120).c_str());
  v.why = text;
  return v;
}

// The timed flash, apart from the check's flashes so that a profiler can collect it alone.
[[gnu::noinline]] int timed(Stream& s, bool judged) { return flash(s, judged); }

// Fresh streams are built a batch at a time outside the timing.
constexpr int batch = 16;

void run(benchmark::State& st, const Fluid* f, FlashMode mode, bool judged) {
  const Case c = prepare(*f, mode);
  if (!c.why.empty()) {
    st.SkipWithError(c.why.c_str());
    return;
  }
  // A judged end on the state is timed where the plain flash does not reach it (the judge
  // then does what the plain flash cannot); the plain side of such a case is skipped.
  if (const Verdict v = check(c); !v.ends[judged ? 1 : 0]) {
    st.SkipWithError(v.why.c_str());
    return;
  }
  std::vector<std::unique_ptr<Stream>> streams;
  std::size_t next = 0;
  for (auto _ : st) {
    if (next == streams.size()) {
      st.PauseTiming();
      streams.clear();
      for (int i = 0; i < batch; ++i) streams.push_back(c.make());
      next = 0;
      st.ResumeTiming();
    }
    benchmark::DoNotOptimize(timed(*streams[next++], judged));
  }
}

// One registration over the table: FlashCheck/<fluid>/<mode>/<judged|plain>.
const bool registered = [] {
  const bool once = std::getenv("ORVAN_FLASHCHECK_ONCE") != nullptr;
  for (const Fluid& f : fluids)
    for (std::size_t m = 0; m < std::size(modes); ++m)
      for (bool judged : {true, false}) {
        const std::string name = std::string("FlashCheck/") + f.label + "/" + modeNames[m] +
                                 (judged ? "/judged" : "/plain");
        auto* b = benchmark::RegisterBenchmark(name.c_str(), run, &f, modes[m], judged)
                      ->Unit(benchmark::kMicrosecond);
        if (once)
          b->Iterations(1);
        else
          b->MinTime(0.05);
      }
  return true;
}();

}  // namespace
