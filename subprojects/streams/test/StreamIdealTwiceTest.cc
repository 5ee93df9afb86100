// Mixtures in the ideal two-fluid stream ("StreamIdealLiquidVapor") at high pressure. The
// ideal liquid's volume is a function of T and its composition alone, and its heats are
// independent of P, while the vapour is an ideal gas: at a pressure far above a component's
// critical one its extrapolated heat of vaporisation turns negative, and a liquid can be
// larger than the vapour at RT/P. Across the two-phase range the enthalpy (or entropy) along
// an isobar, or the density along an isotherm, then rises and falls again, and a
// specification is met by more than one state. A PH, PS or RT flash either comes back to the
// PT state (T within 1e-4 K, P within 1e-6) or records an error naming the states that meet
// it, one of which is the PT state; it never ends elsewhere as a success.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/streams/Stream.h"

using teststreams::from;
using teststreams::pt;

namespace {

const char* const ideal = "StreamIdealLiquidVapor";

// The values an error on a specification met more than once names after "states at ... :":
// temperatures (PH, PS) or pressures (RT), in order. Empty where the stream recorded none.
std::vector<double> namedStates(const Stream& s) {
  std::vector<double> named;
  for (const std::string& e : s.errors.value) {
    const auto at = e.find(" states at ");
    if (at == std::string::npos || e.find("is met by") == std::string::npos) continue;
    const char* p = e.c_str() + e.find(": ", at) + 2;
    char* end = nullptr;
    for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
      named.push_back(v);
      const char* next = std::strstr(end, "), ");
      if (next == nullptr) break;
      p = next + 3;
    }
  }
  return named;
}

// The pressure from which on the liquid meets the density at every pressure, 0 where no
// error says so.
double flatFrom(const Stream& s) {
  for (const std::string& e : s.errors.value) {
    const auto at = e.find("the liquid at every pressure from ");
    if (at != std::string::npos) return std::strtod(e.c_str() + at + 34, nullptr);
  }
  return 0.0;
}

// A flash of the state's H, S or v: back on the state, refused naming it (among the states
// that meet the specification), refused otherwise, or wrong (a success elsewhere, or a refusal
// that does not name the state).
struct Outcome {
  int flashes = 0, back = 0, named = 0, otherErrors = 0, wrong = 0;
  std::string first;
};

void judge(Stream& f, const char* mode, double P, double T, double T0, double P0, Outcome& o) {
  ++o.flashes;
  const bool rt = std::string(mode) == "RT";
  auto wrong = [&](const std::string& why) {
    ++o.wrong;
    if (o.first.empty()) {
      char text[256];
      std::snprintf(text, sizeof text, "%s at %.10g Pa %.10g K from %.10g Pa %.10g K: ", mode, P,
                    T, P0, T0);
      o.first = text + why + teststreams::messages(f);
    }
  };
  if (!f.errors.value.empty()) {
    const std::vector<double> named = namedStates(f);
    if (named.empty() && flatFrom(f) == 0.0) {
      ++o.otherErrors;
      return;
    }
    bool names = false;
    for (double v : named)
      names = names || (rt ? std::fabs(v / P - 1.0) <= 1e-5 : std::fabs(v - T) <= 1e-3);
    // A liquid whose density holds at every pressure above its bubble point.
    const double from = flatFrom(f);
    names = names || (rt && from > 0.0 && P >= from * (1.0 - 1e-9));
    if (names)
      ++o.named;
    else
      wrong("refused without naming the state; ");
    return;
  }
  const double dT = f.T.toDouble() - T, dP = f.P.toDouble() / P - 1.0;
  if (std::fabs(dT) <= 1e-4 && std::fabs(dP) <= 1e-6)
    ++o.back;
  else
    wrong("ended at T " + std::to_string(f.T.toDouble()) + " P " +
          std::to_string(f.P.toDouble()) + "; ");
}

// CO2, CH4, H2O, N2, O2.
const std::vector<double> methaneTraces = {4.8129902387754282e-05, 0.99992556169520042,
                                           1.4934545581713711e-05, 4.9559229618073927e-06,
                                           6.4179338683414657e-06};

}  // namespace

class IdealTwice : public teststreams::WithKernelComponents {};

// CH4 with traces of 1e-5 at 35.94 MPa is a liquid at 295.92 K (vapour fraction 0); its H is
// met again inside the two-phase range (296.27 K, vapour fraction 0.013) and its S likewise
// (296.25 K), and its density by a vapour at 24.8 MPa. A mixture of CO2, CH4, H2O and O2 at
// 160.2 K and 24.7 MPa is a liquid whose density a split at 17.6 MPa (vapour fraction 0.135)
// meets too; N2/O2 0.39/0.61 at 132.4 K and 17.1 MPa likewise at 14.1 MPa. Each flash records
// an error that names the PT state among those that meet the specification.
TEST_F(IdealTwice, SpecificationMetTwiceIsRefusedNamingTheStates) {
  struct Case {
    std::vector<double> z;
    double P, T;
    const char* mode;
    double P0, T0;
  } cases[] = {
      {methaneTraces, 35940642.099726476, 295.92339758761744, "PH", 35940642.099726476,
       195.92339758761744},
      {methaneTraces, 35940642.099726476, 295.92339758761744, "PS", 35940642.099726476,
       195.92339758761744},
      {methaneTraces, 35940642.099726476, 295.92339758761744, "RT", 17970321.049863238,
       295.92339758761744},
      {{9.1929859479320932e-05, 0.3374223605318164, 0.19484359702443446, 0.040208450217219895,
        0.42743366236704994},
       24718554.549986169, 160.22200007384248, "RT", 12359277.274993084, 160.22200007384248},
      {{0, 0, 0, 0.38676492751364194, 0.613235072486358}, 17120395.803627666, 132.4125656628762,
       "RT", 8560197.901813833, 132.4125656628762},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.P) + " Pa " +
                 std::to_string(c.T) + " K");
    auto s = pt(ideal, c.P, c.T, c.z);
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    auto f = from(ideal, c.mode, *s, c.P0, c.T0, c.z);
    Outcome o;
    judge(*f, c.mode, c.P, c.T, c.T0, c.P0, o);
    EXPECT_EQ(o.named, 1) << o.first << teststreams::messages(*f);
    EXPECT_EQ(o.wrong, 0) << o.first;
  }
}

// N2-, CH4- and O2-rich mixtures over 10-40 MPa and 120-320 K: PT, then PH and PS from 100 K
// below and above and RT from half and twice the pressure. No flash ends elsewhere as a
// success, and no refusal leaves out the PT state. Of the 2268 flashes, 1710 come back and 304
// are refused as met more than once, and 254 record another error of the flash.
TEST_F(IdealTwice, SweepOfMixturesAtHighPressure) {
  const std::vector<std::vector<double>> feeds = {
      methaneTraces,
      {0, 0, 0, 0.79, 0.21},
      {0, 0.5, 0, 0.5, 0},
      {0.22723803942424167, 0.7727619605757583, 0, 0, 0},
      {0.12789939529636909, 0.49298998371759833, 0.10029379964998049, 0, 0.27881682133605207},
      {8.9092254121710715e-05, 5.9227855851397477e-06, 0.00029983752273740692,
       0.99960343268791163, 1.714749644064932e-06},
  };
  Outcome o;
  int states = 0;
  for (const auto& z : feeds)
    for (double T = 120.0; T <= 320.0; T += 25.0)
      for (double P = 10e6; P <= 40e6; P += 5e6) {
        auto s = pt(ideal, P, T, z);
        if (!s->errors.value.empty()) continue;
        ++states;
        for (const char* mode : {"PH", "PS", "RT"}) {
          const bool rt = std::string(mode) == "RT";
          for (int side : {0, 1}) {
            const double P0 = rt ? (side ? 2.0 * P : 0.5 * P) : P;
            const double T0 = rt ? T : (side ? T + 100.0 : T - 100.0);
            auto f = from(ideal, mode, *s, P0, T0, z);
            judge(*f, mode, P, T, T0, P0, o);
          }
        }
      }
  std::printf("%d states, %d flashes: %d back, %d refused naming the state, %d other errors, %d wrong\n",
              states, o.flashes, o.back, o.named, o.otherErrors, o.wrong);
  EXPECT_EQ(states, 378);
  EXPECT_EQ(o.flashes, 2268);
  EXPECT_EQ(o.wrong, 0) << o.first;
  EXPECT_EQ(o.back, 1710);
  EXPECT_EQ(o.named, 304);
  EXPECT_EQ(o.otherErrors, 254);
}
