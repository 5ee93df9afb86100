// A refusal of a specification met more than once names the states that meet it in its message
// and lists them in the outcome's states, which callers read instead of the text: every value
// the message names is among the states. The ideal liquid's density depends on T and its
// composition alone, so an RT refusal of a liquid names the liquid at every pressure from its
// bubble point up, and that pressure is one of the states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using teststreams::from;
using teststreams::pt;

namespace {

// The values the refusal's message names after "states at <T> K: " (RT: pressures in Pa) or
// "states at <P> Pa: " (PH and PS: temperatures in K), the one of the bubble point included.
std::vector<double> namedInMessage(const std::string& message, bool rt) {
  std::vector<double> named;
  const std::size_t at = message.find("states at ");
  if (at == std::string::npos) return named;
  const std::size_t colon = message.find(": ", at);
  if (colon == std::string::npos) return named;
  const std::string list = message.substr(colon + 2);
  const std::regex value(rt ? "([-+0-9.eE]+) Pa" : "([-+0-9.eE]+) K");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), value);
       it != std::sregex_iterator(); ++it)
    named.push_back(std::stod((*it)[1].str()));
  return named;
}

class RefusalStates : public teststreams::WithKernelComponents {};

// CO2, CH4, H2O, N2, O2: CO2 with CH4, and CH4 with traces of 1e-5.
const std::vector<double> co2Methane = {0.22723803942424167, 0.7727619605757583, 0, 0, 0};
const std::vector<double> methane = {0, 1, 0, 0, 0};
const std::vector<double> methaneTraces = {4.8129902387754282e-05, 0.99992556169520042,
                                           1.4934545581713711e-05, 4.9559229618073927e-06,
                                           6.4179338683414657e-06};

}  // namespace

// CO2/CH4 0.227/0.773 at 40 MPa and 270 K is a liquid (vapour fraction 0) of the ideal
// stream and of its solid twin fed no solid. Its density is met by the liquid at every pressure
// from its bubble point (35.58 MPa) up and by a vapour at 25.73 MPa. CH4 with traces of 1e-5 at
// 35.94 MPa and 295.92 K is a liquid too, whose density a vapour at 24.8 MPa and a split just
// below the bubble point meet, and whose H and S are met again inside the two-phase range
// (296.27 K and 296.25 K). Pure CH4's liquid at 50 MPa and 284.2 K has an H and an S that
// its saturation and its vapour meet too. Each flash from half or twice the pressure (RT) or
// from 100 K away (PH, PS) is refused as met several times, and every value its message
// names, the bubble point's pressure of the flat liquid included, is among the outcome's
// states (to 1e-9, the message's ten digits), as many as the message counts.
TEST_F(RefusalStates, EveryStateTheMessageNamesIsInTheOutcome) {
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double P, T;
    const char* mode;
    double P0, T0;
    bool flat;  // the message names the liquid from its bubble point up
  };
  const char* const ideal = "StreamIdealLiquidVapor";
  const char* const twin = "StreamIdealLiquidSolidVapor";
  const Case cases[] = {
      {ideal, &co2Methane, 40e6, 270.0, "RT", 20e6, 270.0, true},
      {ideal, &co2Methane, 40e6, 270.0, "RT", 80e6, 270.0, true},
      {twin, &co2Methane, 40e6, 270.0, "RT", 20e6, 270.0, true},
      {twin, &co2Methane, 40e6, 270.0, "RT", 80e6, 270.0, true},
      {ideal, &methaneTraces, 35.94e6, 295.92, "RT", 17.97e6, 295.92, false},
      {ideal, &methaneTraces, 35.94e6, 295.92, "PH", 35.94e6, 195.92, false},
      {ideal, &methaneTraces, 35.94e6, 295.92, "PS", 35.94e6, 395.92, false},
      {twin, &methaneTraces, 35.94e6, 295.92, "PH", 35.94e6, 395.92, false},
      {ideal, &methane, 50e6, 284.2, "PH", 50e6, 384.2, false},
      {twin, &methane, 50e6, 284.2, "PS", 50e6, 184.2, false},
  };
  int refusals = 0, flat = 0, named = 0, missing = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.mode + " from " + std::to_string(c.P0) + " Pa " +
                 std::to_string(c.T0) + " K");
    auto s = pt(c.type, c.P, c.T, *c.z);
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    ASSERT_EQ(teststreams::vapourFraction(*s), 0.0);
    auto f = from(c.type, c.mode, *s, c.P0, c.T0, *c.z);
    const FlashOutcome& o = f->outcome();
    ASSERT_EQ(o.kind, FlashOutcome::Kind::metSeveralTimes) << teststreams::messages(*f);
    ++refusals;
    const std::vector<double> values = namedInMessage(o.message, std::string(c.mode) == "RT");
    EXPECT_EQ(o.message.find("every pressure from") != std::string::npos, c.flat) << o.message;
    if (c.flat) ++flat;
    EXPECT_GE(values.size(), 2u) << o.message;
    EXPECT_EQ(values.size(), o.states.size()) << o.message;
    std::smatch count;
    if (std::regex_search(o.message, count, std::regex("met by ([0-9]+) "))) {
      EXPECT_EQ(std::stoul(count[1].str()), o.states.size()) << o.message;
    }
    for (const double v : values) {
      const bool listed = std::any_of(o.states.begin(), o.states.end(), [&](double state) {
        return std::fabs(state - v) <= 1e-9 * std::fabs(v);
      });
      (listed ? named : missing) += 1;
      EXPECT_TRUE(listed) << v << " named but not among the states: " << o.message;
    }
  }
  EXPECT_EQ(refusals, 10);
  EXPECT_EQ(flat, 4);
  EXPECT_EQ(missing, 0);
}

// The mixtures of the kernel's components at 10-40 MPa and 120-320 K of the ideal stream's
// sweep, RT from half and twice the pressure and PH and PS from 100 K below and above: every
// refusal as met several times lists every value its message names among its states, the
// liquids met at every pressure above their bubble point included.
TEST_F(RefusalStates, SweepEveryNamedStateIsInTheOutcome) {
  const std::vector<std::vector<double>> feeds = {
      methaneTraces,
      {0, 0, 0, 0.79, 0.21},
      {0, 0.5, 0, 0.5, 0},
      co2Methane,
      {0.12789939529636909, 0.49298998371759833, 0.10029379964998049, 0, 0.27881682133605207},
  };
  const char* const ideal = "StreamIdealLiquidVapor";
  int flashes = 0, refusals = 0, flat = 0, missing = 0, uncounted = 0;
  std::string first;
  for (const auto& z : feeds)
    for (double T = 120.0; T <= 320.0; T += 25.0)
      for (double P = 10e6; P <= 40e6; P += 5e6) {
        auto s = pt(ideal, P, T, z);
        if (!s->errors.value.empty()) continue;
        for (const char* mode : {"PH", "PS", "RT"})
          for (int side : {0, 1}) {
            const bool rt = std::string(mode) == "RT";
            const double P0 = rt ? (side ? 2.0 * P : 0.5 * P) : P;
            const double T0 = rt ? T : (side ? T + 100.0 : T - 100.0);
            auto f = from(ideal, mode, *s, P0, T0, z);
            ++flashes;
            const FlashOutcome& o = f->outcome();
            if (o.kind != FlashOutcome::Kind::metSeveralTimes) continue;
            ++refusals;
            if (o.message.find("every pressure from") != std::string::npos) ++flat;
            const std::vector<double> values = namedInMessage(o.message, rt);
            if (values.size() != o.states.size()) ++uncounted;
            for (const double v : values)
              if (std::none_of(o.states.begin(), o.states.end(), [&](double state) {
                    return std::fabs(state - v) <= 1e-9 * std::fabs(v);
                  })) {
                ++missing;
                if (first.empty()) first = o.message;
              }
          }
      }
  std::printf(
      "%d flashes: %d refused as met several times, %d naming a liquid at every pressure "
      "above its bubble point; %d named values missing, %d refusals miscounted\n",
      flashes, refusals, flat, missing, uncounted);
  EXPECT_EQ(flashes, 1890);
  EXPECT_EQ(refusals, 238);
  EXPECT_EQ(flat, 2);
  EXPECT_EQ(missing, 0) << first;
  EXPECT_EQ(uncounted, 0) << first;
}
