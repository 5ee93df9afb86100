// The judgement of a preset liquid's PH or PS end reads its components' correlations
// measured once per component and thread on a fine grid along T. A flash answers the same
// whether those measurements are made for it or were made before: the same end, to the bit,
// and the same refusal or warning, in a thread that has measured nothing yet as in one that
// has.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StreamChecks.h"
#include "orvan/utility/Error.h"

using teststreams::messages;
using teststreams::total;

namespace {

std::unique_ptr<Stream> make(const char* type, double P, double T, const std::vector<double>& z) {
  auto s = teststreams::createStream<Stream>(type, Orvan::Persistency::Defaults("S", "bound"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  return s;
}

struct End {
  double T = 0.0;
  std::vector<std::string> errors, warnings;
  bool operator==(const End& o) const {
    return T == o.T && errors == o.errors && warnings == o.warnings;
  }
};

// The PT state at (P, T), then a fresh stream flashed in mode on its H or S from T0.
End flash(const char* type, bool h, double P, double T, double T0, const std::vector<double>& z) {
  auto s = make(type, P, T, z);
  s->go(Calculatable::sequential, 0);
  const double value = (h ? total(*s).H : total(*s).S).toDouble();
  auto f = make(type, P, T0, z);
  (h ? total(*f).H : total(*f).S) =
      h ? Value(value, "J/kmol") : Value(value, "J/(kmol*K)");
  f->flashoption = std::string(h ? "PH" : "PS");
  f->go(Calculatable::sequential, 0);
  return {f->T.toDouble(), f->errors.value, f->warnings.value};
}

class RisingRootBound : public teststreams::WithKernelComponents {};

}  // namespace

// Air's liquid at 9.31 bar: its entropy rises to about 500 K and falls beyond, so the value
// at 450 K is met again where it falls (527.7 K) and on no other rising branch; nitrogen
// with 8 % water at 4.88 bar, whose value at 397.29 K is met rising again at 1431.17 K (an
// error); nearly pure nitrogen at 1.023 bar with an inert solid, met falling at 493.72 K
// from above (a warning). Each flashed in a new thread, then here twice.
TEST_F(RisingRootBound, AFreshThreadAnswersAsAWarmOne) {
  const std::vector<double> air = {0.0, 0.0, 0.0, 0.79, 0.21};
  const std::vector<double> wetNitrogen = {0.0, 0.0, 0.081522682146695266, 0.91847731785330466,
                                           0.0};
  const std::vector<double> nitrogen = {0.0, 1.9570924002010676e-07, 0.0, 0.99999707861564524,
                                        2.7256751147549678e-06};
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double P, T, T0;
  } cases[] = {
      {"StreamLiquid", &air, 9.31e5, 450.0, 455.0},
      {"StreamLiquid", &air, 9.31e5, 450.0, 350.0},
      {"StreamIdealLiquidSolid", &air, 9.31e5, 450.0, 455.0},
      {"StreamLiquid", &wetNitrogen, 488370.02019039949, 397.29251923742322, 497.29251923742322},
      {"StreamIdealLiquidSolid", &nitrogen, 102294.10294732098, 433.34640183931765,
       533.34640183931765},
  };
  int flashes = 0, same = 0, refused = 0, warned = 0;
  for (const Case& c : cases)
    for (const bool h : {true, false}) {
      SCOPED_TRACE(std::string(c.type) + (h ? " PH" : " PS") + " at " + std::to_string(c.T) +
                   " K from " + std::to_string(c.T0) + " K");
      End cold;
      std::thread fresh([&] { cold = flash(c.type, h, c.P, c.T, c.T0, *c.z); });
      fresh.join();
      const End warm = flash(c.type, h, c.P, c.T, c.T0, *c.z);
      const End again = flash(c.type, h, c.P, c.T, c.T0, *c.z);
      ++flashes;
      if (cold == warm && warm == again) ++same;
      EXPECT_EQ(cold.T, warm.T);
      EXPECT_EQ(cold.errors, warm.errors);
      EXPECT_EQ(cold.warnings, warm.warnings);
      refused += cold.errors.empty() ? 0 : 1;
      warned += cold.warnings.empty() ? 0 : 1;
    }
  EXPECT_EQ(flashes, 10);
  EXPECT_EQ(same, 10);
  // Nitrogen with water met on two rising branches in PS; the solid-bearing nitrogen
  // warned in PS where its first end falls.
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(warned, 1);
}
