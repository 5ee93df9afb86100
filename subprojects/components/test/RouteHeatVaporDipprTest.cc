// The DIPPR ideal-gas heat route evaluates its antiderivatives on plain numbers where no
// derivative direction exists, and through Value where one does: the numbers must be the
// same to the bit either way, so that a flash's end checked outside any Jacobian reads what
// its Newton solve reads. Every vapour and liquid heat of the components the route serves,
// over 60-1500 K and 1 kPa - 50 MPa, with T as a derivative direction and without.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Property = std::function<Value(const ComponentGeneric&, const Value&, const Value&)>;

struct Named {
  const char* name;
  Property f;
};

// The property at (T, P), T a derivative direction where active; NaN where it throws.
double at(const Named& p, const ComponentGeneric& c, double T, double P, bool active) {
  if (active) BaseActive::rollContext(1);
  double out = std::nan("");
  try {
    Value t(T, "K");
    if (active) t.value_rw().setActive(0);
    out = p.f(c, t, Value(P, "Pa")).toDouble();
  } catch (Error&) {
  }
  if (active) BaseActive::unRollContext();
  return out;
}

}  // namespace

TEST(RouteHeatVaporDippr, PlainNumbersAreTheValuesOwnToTheBit) {
  std::vector<std::unique_ptr<ComponentGeneric>> list;
  list.emplace_back(new purecomps::CO2("CO2", true));
  list.emplace_back(new purecomps::methane("CH4"));
  list.emplace_back(new purecomps::N2("N2", true));
  list.emplace_back(new purecomps::O2("O2", true));
  list.emplace_back(new purecomps::ethane("C2H6"));
  list.emplace_back(new purecomps::propane("C3H8"));
  list.emplace_back(new purecomps::nhexane("nC6H14"));
  list.emplace_back(new purecomps::water("H2O"));
  const Named properties[] = {
      {"hv", [](const ComponentGeneric& c, const Value& T, const Value& P) { return c.hv(T, P); }},
      {"sv", [](const ComponentGeneric& c, const Value& T, const Value& P) { return c.sv(T, P); }},
      {"hl", [](const ComponentGeneric& c, const Value& T, const Value& P) { return c.hl(T, P); }},
      {"sl", [](const ComponentGeneric& c, const Value& T, const Value& P) { return c.sl(T, P); }},
  };
  ASSERT_EQ(BaseActive::context(), 0);
  int compared = 0, differing = 0;
  for (const auto& c : list)
    for (const Named& p : properties)
      for (double T = 60.0; T <= 1500.0; T *= 1.07)
        for (const double P : {1e3, 1e5, 6.5e5, 5e6, 5e7}) {
          const double plain = at(p, *c, T, P, false), active = at(p, *c, T, P, true);
          if (std::isnan(plain) && std::isnan(active)) continue;
          ++compared;
          if (!(plain == active)) {
            ++differing;
            ADD_FAILURE() << c->name() << " " << p.name << " at " << T << " K, " << P
                          << " Pa: " << plain << " without directions, " << active << " with T";
          }
        }
  EXPECT_EQ(BaseActive::context(), 0);
  EXPECT_GE(compared, 6000);
  EXPECT_EQ(differing, 0);
}
