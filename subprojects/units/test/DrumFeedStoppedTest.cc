// A drum whose feed stops, calculated again, is the drum built fresh without feed: for each
// configuration its outlet's state and its own results come from its inputs at this
// calculation, never from what flowed last.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/testing/RoutingStreams.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

using DrumFeedStopped = testrouting::WithKernelComponents;

// CO2, CH4, H2O, N2, O2.
const std::vector<double> naturalGas = {0.05, 0.9, 0.0, 0.05, 0.0};
const std::string type = "StreamIdealLiquidVapor";

struct Config {
  const char* option;
  double setPoint;  // T in K, alfa, duty in W or deltas in W/K
  double beta = 0.9;
};

std::unique_ptr<FlashDrum> drum(const std::string& tag, const Config& c) {
  std::unique_ptr<Node> node(
      NodeFactory().create("FlashDrum", Defaults(tag, "drum"), 0, nullptr, nullptr, nullptr));
  std::unique_ptr<FlashDrum> d(dynamic_cast<FlashDrum*>(node.release()));
  d->option = std::string(c.option);
  d->P = Value(20e5, "Pa");
  d->deltaP = Value(5e5, "Pa");
  d->flowcoefficient = Value(1000.0, "kg/m7");
  d->beta = Value(c.beta);
  switch (c.option[1]) {
    case 'T': d->T = Value(c.setPoint, "K"); break;
    case 'A': d->alfa = Value(c.setPoint); break;
    case 'H': d->duty = Value(c.setPoint, "W"); break;
    case 'S': d->deltas = Value(c.setPoint, "W/K"); break;
  }
  return d;
}

// Every number of a drum and of its outlet, named.
std::vector<std::pair<std::string, double>> numbers(const FlashDrum& d, Stream& out) {
  std::vector<std::pair<std::string, double>> n = {
      {"T", d.T.toDouble()},           {"P", d.P.toDouble()},
      {"alfa", d.alfa.toDouble()},     {"duty", d.duty.toDouble()},
      {"deltas", d.deltas.toDouble()}, {"deltaP", d.deltaP.toDouble()},
      {"flowcoefficient", d.flowcoefficient.toDouble()},
      {"out.T", out.T.toDouble()},     {"out.P", out.P.toDouble()},
      {"out.H", total(out).H.toDouble()}, {"out.ndot", total(out).totalFlow().toDouble()},
      {"out.nphases", static_cast<double>(out.nphases())}};
  for (int i = 0; i < NCOMPONENTS; ++i)
    n.emplace_back("out.x" + std::to_string(i),
                   total(out).x[static_cast<std::size_t>(i)].toDouble());
  return n;
}

// Natural gas at 30 bar and feedT flows through the drum; its feed then stops and the drum
// calculates again. A drum built fresh, fed the same stopped stream, gives every number to
// 1e-9 and the same errors. Whether the flowing calculation succeeded, and whether the two
// agreed.
struct Outcome {
  bool flowed;
  bool same;
};
Outcome stoppedAgainstFresh(const Config& c, double feedT) {
  auto in = stream("IN", type);
  auto out = stream("OUT", type);
  setState(*in, 30e5, feedT, 0.02, naturalGas);
  auto d = drum("D", c);
  connect(*d, *in, "in1");
  connect(*d, *out, "out1");
  d->calculate(0);
  if (!d->errors.value.empty() || !(total(*out).totalFlow().toDouble() > 0.0))
    return {false, false};

  total(*in).ndot = Value(0.0, "kmol/s");
  in->go(Calculatable::sequential, 0);
  d->calculate(0);

  auto out2 = stream("OUT2", type);
  auto fresh = drum("F", c);
  connect(*fresh, *in, "in1");
  connect(*fresh, *out2, "out1");
  fresh->calculate(0);

  bool same = d->errors.value == fresh->errors.value;
  EXPECT_EQ(d->errors.value, fresh->errors.value);
  // A refused calculation changes no outlet: each keeps its own.
  if (!fresh->errors.value.empty()) return {true, same};
  const auto again = numbers(*d, *out), alone = numbers(*fresh, *out2);
  for (std::size_t k = 0; k < again.size(); ++k) {
    const double a = again[k].second, b = alone[k].second;
    const bool close = (std::isnan(a) && std::isnan(b)) ||
                       std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
    EXPECT_TRUE(close) << again[k].first << ": " << a << " against " << b;
    same = same && close;
  }
  return {true, same};
}

}  // namespace

// A drum whose feed stops, in each configuration, calculated again is the fresh drum.
TEST_F(DrumFeedStopped, AgainEqualsFresh) {
  const Config configs[] = {{"PT", 200.0},  {"PA", 1.0},    {"PH", -2e4},   {"PS", -100.0},
                            {"DT", 200.0},  {"DH", -2e4},   {"KT", 200.0},  {"KA", 1.0},
                            {"DS", -100.0}, {"PH", 0.0},    {"KH", -2e4},
                            // Its drop clipped beyond the mixing's pressure without flow.
                            {"DH", -2e4, 1.5}};
  int equal = 0, apart = 0;
  for (const Config& c : configs) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.setPoint));
    const Outcome o = stoppedAgainstFresh(c, 220.0);
    ASSERT_TRUE(o.flowed);
    ++(o.same ? equal : apart);
  }
  EXPECT_EQ(apart, 0);
  EXPECT_EQ(equal, 12);
  {
    // The clipped drop leaves no pressure: the same refusal as a fresh drum's.
    auto in = stream("IN", type);
    auto out = stream("OUT", type);
    setState(*in, 30e5, 220.0, 0.0, naturalGas);
    auto d = drum("D", {"DH", -2e4, 1.5});
    connect(*d, *in, "in1");
    connect(*d, *out, "out1");
    d->calculate(0);
    ASSERT_EQ(d->errors.value.size(), 1u);
    EXPECT_NE(d->errors.value.front().find("P"), std::string::npos) << d->errors.value.front();
  }
}

// Every configuration, set points on either side of the feed's state, feeds from 190 K to
// 300 K: every drum that flowed, stopped and calculated again is the fresh drum.
TEST_F(DrumFeedStopped, DISABLED_ConfigurationsAndFeedsSwept) {
  int equal = 0, apart = 0, notFlowed = 0;
  for (const char* p : {"P", "D", "K"})
    for (const char* t : {"T", "A", "H", "S"}) {
      const char L = t[0];
      const std::vector<double> setPoints =
          L == 'T'   ? std::vector<double>{180.0, 250.0, 400.0}
          : L == 'A' ? std::vector<double>{0.0, 0.5, 1.0}
          : L == 'H' ? std::vector<double>{-5e4, 0.0, 5e4}
                     : std::vector<double>{-200.0, 0.0, 200.0};
      for (double setPoint : setPoints)
        for (double feedT : {190.0, 220.0, 300.0}) {
          const std::string option = std::string(p) + t;
          const Config c{option.c_str(), setPoint};
          SCOPED_TRACE(option + " " + std::to_string(setPoint) + " " + std::to_string(feedT));
          const Outcome o = stoppedAgainstFresh(c, feedT);
          ++(!o.flowed ? notFlowed : o.same ? equal : apart);
        }
    }
  std::printf("equal %d apart %d not flowed %d\n", equal, apart, notFlowed);
  EXPECT_EQ(apart, 0);
  EXPECT_EQ(notFlowed, 0);
  EXPECT_EQ(equal, 108);
}
