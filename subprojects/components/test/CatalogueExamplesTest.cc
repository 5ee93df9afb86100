// The catalogue's worked examples in one table: water, the Henry K-values of the light
// gases, the light hydrocarbons at the end of their vapour-pressure sets and methane above
// its critical temperature. Tolerances are relative and follow the digits each example
// gives: 5e-6 for six significant digits, 5e-5 for five, 5e-4 for four.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "PurecompsMembers.h"
#include "orvan/value/Value.h"

namespace {

using namespace purecomps;

Value K(double t) { return Value(t, "K"); }
Value Pa(double p) { return Value(p, "Pa"); }

struct Example {
  const char* what;
  std::function<double()> compute;
  double expected;
  double relTol;  // absolute when expected is 0
};

class CatalogueExamples : public testing::Test {
protected:
  // Built as the kernel's start-up builds them, plus the other members the examples name.
  water h2o{"H2O"};
  CO2 co2{"CO2", true};
  O2 o2{"O2", true};
  N2 n2{"N2", true};
  CO co{"CO", true};
  H2 h2{"H2", true};
  methane ch4{"CH4"};
  ethane c2h6{"ethane"};
  ethylene c2h4{"ethylene"};
  propane c3h8{"propane"};
  propylene c3h6{"propylene"};
  butane nc4{"butane"};
  ibutane ic4{"ibutane"};
  nbutylene c4h8{"nbutylene"};

  static double psat(const ComponentGeneric& c, double t) {
    return c.psat(K(t), nullptr, nullptr).toDouble();
  }
};

TEST_F(CatalogueExamples, Table) {
  const ComponentGeneric& w = h2o;
  const double dh0w = w.dh0().toDouble();
  const std::vector<Example> examples = {
      // water
      {"water cpv 298.15 K", [&] { return w.cpv(K(298.15), P0).toDouble(); }, 33365.7, 5e-6},
      {"water cpv 373.15 K", [&] { return w.cpv(K(373.15), P0).toDouble(); }, 33677.3, 5e-6},
      {"water cpv 1000 K", [&] { return w.cpv(K(1000), P0).toDouble(); }, 41534.5, 5e-6},
      {"water hv - dh0 298.15 K", [&] { return w.hv(K(298.15), P0).toDouble() - dh0w; }, 0.0, 1e-6},
      {"water hv - dh0 373.15 K", [&] { return w.hv(K(373.15), P0).toDouble() - dh0w; }, 2.5114e6,
       5e-5},
      {"water hv - dh0 1000 K", [&] { return w.hv(K(1000), P0).toDouble() - dh0w; }, 2.59643e7,
       5e-6},
      {"water psat 273.16 K", [&] { return psat(w, 273.16); }, 610.563, 5e-6},
      {"water psat 298.15 K", [&] { return psat(w, 298.15); }, 3170.39, 5e-6},
      {"water psat 373.15 K", [&] { return psat(w, 373.15); }, 101261, 5e-6},
      {"water psat 647.13 K", [&] { return psat(w, 647.13); }, 2.19396e7, 5e-6},
      {"water sigma 298.15 K", [&] { return w.sigma(K(298.15)).toDouble(); }, 0.0728167, 5e-6},
      {"water sigma 373.15 K", [&] { return w.sigma(K(373.15)).toDouble(); }, 0.0582123, 5e-6},
      {"water kl 298.15 K", [&] { return w.kl(K(298.15)).toDouble(); }, 0.6063, 5e-4},
      {"water mul 298.15 K", [&] { return w.mul(K(298.15)).toDouble(); }, 0.000912531, 5e-6},
      {"water kvli 373.15 K at 101261 Pa", [&] { return w.kvli(K(373.15), Pa(101261)).toDouble(); },
       1.0, 5e-6},
      {"water Vc = zc R Tc / Pc", [&] { return w.Vc().toDouble(); }, 0.0558664, 5e-6},
      // Henry K-values at 1e5 Pa
      {"O2 kvli 298.15 K", [&] { return o2.kvli(K(298.15), Pa(1e5)).toDouble(); }, 42698.7, 5e-6},
      {"N2 kvli 298.15 K", [&] { return n2.kvli(K(298.15), Pa(1e5)).toDouble(); }, 88108.5, 5e-6},
      {"CO kvli 298.15 K", [&] { return co.kvli(K(298.15), Pa(1e5)).toDouble(); }, 56069.1, 5e-6},
      {"CO2 kvli 298.15 K", [&] { return co2.kvli(K(298.15), Pa(1e5)).toDouble(); }, 1541.90, 5e-6},
      {"H2 kvli 298.15 K", [&] { return h2.kvli(K(298.15), Pa(1e5)).toDouble(); }, 71164.6, 5e-6},
      {"CO2 kvli 350 K", [&] { return co2.kvli(K(350), Pa(1e5)).toDouble(); }, 4600.37, 5e-6},
      // elements: zero formation enthalpy, so zero ideal-gas enthalpy at 298.15 K
      {"O2 hv 298.15 K", [&] { return o2.hv(K(298.15), P0).toDouble(); }, 0.0, 1e-6},
      {"N2 hv 298.15 K", [&] { return n2.hv(K(298.15), P0).toDouble(); }, 0.0, 1e-6},
      {"H2 hv 298.15 K", [&] { return h2.hv(K(298.15), P0).toDouble(); }, 0.0, 1e-6},
      // light hydrocarbons at the upper end of their vapour-pressure sets
      {"methane psat 190.56 K", [&] { return psat(ch4, 190.56); }, 4589660, 5e-6},
      {"ethane psat 305.32 K", [&] { return psat(c2h6, 305.32); }, 4852210, 5e-6},
      {"ethylene psat 282.34 K", [&] { return psat(c2h4, 282.34); }, 5031570, 5e-6},
      {"propane psat 369.83 K", [&] { return psat(c3h8, 369.83); }, 4213470, 5e-6},
      {"propylene psat 364.9 K", [&] { return psat(c3h6, 364.9); }, 4580320, 5e-6},
      {"butane psat 425.12 K", [&] { return psat(nc4, 425.12); }, 3769940, 5e-6},
      {"ibutane psat 407.8 K", [&] { return psat(ic4, 407.8); }, 3629910, 5e-6},
      {"nbutylene psat 419.5 K", [&] { return psat(c4h8, 419.5); }, 4011620, 5e-6},
      // methane above the end of its sets (190.56 K) and above its Tc (190.564 K)
      {"methane psat 298.15 K (above Tmax)", [&] { return psat(ch4, 298.15); }, 3.677e7, 5e-4},
      {"methane rhol 298.15 K (held at c1/c2)",
       [&] { return ch4.rhol(K(298.15), P0, nullptr).toDouble(); }, 10.08, 5e-4},
      {"methane sigma 298.15 K (held at 190.56 K)", [&] { return ch4.sigma(K(298.15)).toDouble(); },
       1.582e-7, 5e-4},
      {"ethane sigma 400 K (its set ends at Tc)", [&] { return c2h6.sigma(K(400)).toDouble(); },
       0.0, 1e-15},
  };
  for (const Example& e : examples) {
    const double got = e.compute();
    if (e.expected == 0.0)
      EXPECT_NEAR(got, 0.0, e.relTol) << e.what;
    else
      EXPECT_NEAR(got, e.expected, std::fabs(e.expected) * e.relTol) << e.what;
  }
}

// Each light hydrocarbon's vapour pressure at the end of its set lies within 1 % below Pc.
TEST_F(CatalogueExamples, HydrocarbonVapourPressureEndsJustBelowPc) {
  for (const ComponentGeneric* c :
       std::vector<const ComponentGeneric*>{&ch4, &c2h6, &c2h4, &c3h8, &c3h6, &nc4, &ic4, &c4h8}) {
    const double tmax = dynamic_cast<const ComponentDippr&>(*c).antoine()[8];
    const double p = psat(*c, tmax), pc = c->Pc().toDouble();
    EXPECT_LT(p, pc) << c->name();
    EXPECT_GT(p, 0.99 * pc) << c->name();
  }
}

}  // namespace
