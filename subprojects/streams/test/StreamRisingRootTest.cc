// The preset liquids' enthalpy and entropy come from the components' liquid correlations,
// which past the range they were fitted on fall with T and rise again: nitrogen's liquid
// entropy at a few bar peaks near 470 K, falls to about 1000-1400 K and rises beyond. A PS
// flash of such a liquid can meet its value where S falls, which is no state (a negative
// heat capacity), or where it rises on two branches, which names no single state. The
// one-fluid streams with and without an inert solid and the tabular streams judge their
// ends alike: the only root where the value rises, or an error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RisingRoot.h"
#include "StreamChecks.h"
#include "orvan/streams/StreamTabular.h"
#include "orvan/utility/Error.h"

using teststreams::messages;
using teststreams::total;

namespace {

// The table of the sweep's tabular streams, by component (CO2, CH4, H2O, N2, O2).
const std::vector<double> kTable = {3.0, 8.0, 0.05, 20.0, 15.0};

std::unique_ptr<Stream> make(const char* type, double P, double T, const std::vector<double>& z) {
  auto s = teststreams::createStream<Stream>(type, Orvan::Persistency::Defaults("S", "roots"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  if (auto* table = dynamic_cast<Tabular*>(s.get()))
    for (std::size_t i = 0; i < table->kVL.size(); ++i) table->kVL[i] = Value(kTable[i]);
  return s;
}

std::unique_ptr<Stream> pt(const char* type, double P, double T, const std::vector<double>& z) {
  auto s = make(type, P, T, z);
  s->go(Calculatable::sequential, 0);
  return s;
}

// A fresh stream flashed in mode (PH or PS) on the value from (P, T0).
std::unique_ptr<Stream> flash(const char* type, const char* mode, double value, double P, double T0,
                              const std::vector<double>& z) {
  auto s = make(type, P, T0, z);
  (std::string(mode) == "PH" ? total(*s).H : total(*s).S) =
      std::string(mode) == "PH" ? Value(value, "J/kmol") : Value(value, "J/(kmol*K)");
  s->flashoption = std::string(mode);
  s->go(Calculatable::sequential, 0);
  return s;
}

// Whether the flash is refused as a specification met by several states, each named in the
// outcome, for the reason text names.
bool metAt(const Stream& s, const std::string& text) {
  const FlashOutcome& o = s.outcome();
  return o.kind == FlashOutcome::Kind::metSeveralTimes && o.states.size() >= 2 &&
         o.message.find(text) != std::string::npos;
}

class RisingRootStreams : public teststreams::WithKernelComponents {};

}  // namespace

// Each state flashed PT, then PS on its entropy from the start given. Nitrogen-rich liquids:
//  - the ideal liquid with solid at 433.35 K, 1.023 bar: from 533.35 K the flash meets S at
//    493.72 K, where it falls; the state is 433.3464 K, with a warning;
//  - the tabular liquid-liquid stream at 523.06 K, 48.4 bar lies where S falls (its peak is
//    near 460 K): from 623.06 K the flash meets that root; the state is 412.627 K, where S
//    rises, which the start from 423.06 K reaches directly;
//  - the ideal liquid of N2 0.918 / H2O 0.082 at 397.29 K, 4.88 bar: S rises to 480 K, falls
//    to 1000 K and rises again, so its value is met at 397.29 K and again at 1431.17 K, both
//    rising. It names no single state: an error naming both, from either side, not
//    1431.17 K from 497.29 K without a word.
TEST_F(RisingRootStreams, PsOfLiquidsBesideAFallingRoot) {
  const std::vector<double> solidFeed = {0.0, 1.9570924002010676e-07, 0.0, 0.99999707861564524,
                                         2.7256751147549678e-06};
  const std::vector<double> tabularFeed = {7.3702008284636303e-05, 4.8328832714647808e-05,
                                           7.1825270493670361e-05, 0.9997328583772076,
                                           7.328551129947982e-05};
  const std::vector<double> wetNitrogen = {0.0, 0.0, 0.081522682146695266, 0.91847731785330466,
                                           0.0};
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double T, P, T0;
    double state;        // the PS state, 0 where refused
    const char* second;  // the other root the message names
    const char* kind;    // "" silent, "warning" or "error"
  } cases[] = {
      {"StreamIdealLiquidSolid", &solidFeed, 433.34640183931765, 102294.10294732098,
       533.34640183931765, 433.346401839, "493.71889", "warning"},
      {"StreamTabularLiquidLiquid", &tabularFeed, 523.05850820902174, 4842362.5762835648,
       623.05850820902174, 412.62717716, "523.05851", "warning"},
      {"StreamTabularLiquidLiquid", &tabularFeed, 523.05850820902174, 4842362.5762835648,
       423.05850820902174, 412.62717716, "", ""},
      {"StreamLiquid", &wetNitrogen, 397.29251923742322, 488370.02019039949, 497.29251923742322,
       0.0, "1431.1741", "error"},
      {"StreamLiquid", &wetNitrogen, 397.29251923742322, 488370.02019039949, 297.29251923742322,
       0.0, "1431.1741", "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " from " + std::to_string(c.T0));
    auto s = pt(c.type, c.P, c.T, *c.z);
    ASSERT_TRUE(s->errors.value.empty()) << messages(*s);
    const double S = total(*s).S.toDouble();
    auto f = flash(c.type, "PS", S, c.P, c.T0, *c.z);
    const std::string kind = c.kind;
    if (kind == "error") {
      EXPECT_TRUE(metAt(*f, "rises with T at 397.29252 K and at 1431.1741 K")) << messages(*f);
      EXPECT_TRUE(metAt(*f, "names no single state")) << messages(*f);
      continue;
    }
    ASSERT_TRUE(f->errors.value.empty()) << messages(*f);
    EXPECT_NEAR(f->T.toDouble(), c.state, 1e-6);
    EXPECT_NEAR(total(*f).S.toDouble(), S, 1e-9 * std::fabs(S));
    if (kind == "warning") {
      EXPECT_TRUE(teststreams::recordedWarning(*f, std::string("falls with T at ") + c.second))
          << messages(*f);
      EXPECT_TRUE(teststreams::recordedWarning(*f, "where it rises")) << messages(*f);
    } else {
      EXPECT_TRUE(f->warnings.value.empty()) << messages(*f);
    }
  }
}

// Nitrogen-rich liquids (no CO2: the kernel's CO2 is a solid the solid-bearing stream would
// hold) in the three streams at 300-550 K and 1-48 bar, PS and PH from
// 100 K on either side of each PT state. Each flash is judged against the value along T
// found independently by PT flashes every 2 K over 50-1500 K: where the value is met on one
// rising branch the flash ends there (within 1e-4 K), warned where it first met a falling
// root; where it is met on two or more rising branches it is an error naming them; where
// on none, an error. Wrong: a success elsewhere, or a success where the value names no
// single state.
TEST_F(RisingRootStreams, SweepOfNitrogenRichLiquids) {
  const std::vector<std::vector<double>> feeds = {
      {0.0, 0.0, 0.081522682146695266, 0.91847731785330466, 0.0},
      {0.0, 4.83e-05, 7.18e-05, 0.9998066, 7.33e-05},
      {0.0, 0.0, 0.0, 0.79, 0.21},
  };
  struct Counts {
    int flashes = 0, back = 0, moved = 0, twice = 0, none = 0, otherErrors = 0, wrong = 0;
  };
  for (const char* type : {"StreamLiquid", "StreamIdealLiquidSolid", "StreamTabularLiquidLiquid"}) {
    Counts n;
    for (const auto& z : feeds)
      for (const double P : {1e5, 4.88e5, 48.4e5}) {
        // The value along T at P, from one stream flashed PT again and again.
        auto scan = make(type, P, 300.0, z);
        std::vector<double> Ts, Hs, Ss;
        for (double T = 50.0; T <= 1500.0; T += 2.0) {
          scan->T = Value(T, "K");
          scan->go(Calculatable::sequential, 0);
          // A PT state where the value falls is refused, its H and S still the state's. The
          // stream keeps the errors of every calculation: its outcome is this one's.
          ASSERT_TRUE(scan->outcome().succeeded() ||
                      teststreams::refusedAs(*scan, "falls with temperature"))
              << T << " K " << messages(*scan);
          Ts.push_back(T);
          Hs.push_back(total(*scan).H.toDouble());
          Ss.push_back(total(*scan).S.toDouble());
        }
        for (const double T : {300.0, 400.0, 450.0, 500.0, 550.0}) {
          auto s = pt(type, P, T, z);
          ASSERT_TRUE(s->errors.value.empty() ||
                      teststreams::refusedAs(*s, "falls with temperature"))
              << messages(*s);
          for (const bool h : {true, false}) {
            const double spec = h ? total(*s).H.toDouble() : total(*s).S.toDouble();
            const std::vector<double>& v = h ? Hs : Ss;
            std::vector<double> rising;  // lower ends of the 2 K steps it rises through
            for (std::size_t k = 0; k + 1 < v.size(); ++k)
              if (v[k] < spec && v[k + 1] >= spec) rising.push_back(Ts[k]);
            for (const double T0 : {T - 100.0, T + 100.0}) {
              auto f = flash(type, h ? "PH" : "PS", spec, P, T0, z);
              ++n.flashes;
              const double end = f->T.toDouble();
              if (!f->errors.value.empty()) {
                if (metAt(*f, "names no single state"))
                  (rising.size() >= 2 ? n.twice : n.wrong) += 1;
                else if (teststreams::refusedAs(*f, "no root where it rises"))
                  (rising.empty() ? n.none : n.wrong) += 1;
                else
                  ++n.otherErrors;
                continue;
              }
              const double got = h ? total(*f).H.toDouble() : total(*f).S.toDouble();
              const bool onIt = std::fabs(got - spec) <= 1e-6 * std::fabs(spec);
              const bool atRoot =
                  rising.size() == 1 && end >= rising[0] - 1e-4 && end <= rising[0] + 2.0 + 1e-4;
              if (!onIt || !atRoot) {
                ++n.wrong;
                ADD_FAILURE() << type << (h ? " PH" : " PS") << " at " << T << " K, " << P
                              << " Pa from " << T0 << " K ended at " << end << " K; "
                              << rising.size() << " rising roots\n"
                              << messages(*f);
                continue;
              }
              (teststreams::recordedWarning(*f, "where it rises") ? n.moved : n.back) += 1;
            }
          }
        }
      }
    std::printf(
        "%s: %d flashes, %d on the rising root (%d of them warned), %d met twice, %d "
        "with none, %d other errors, %d wrong\n",
        type, n.flashes, n.back + n.moved, n.moved, n.twice, n.none, n.otherErrors, n.wrong);
    EXPECT_EQ(n.flashes, 180) << type;
    EXPECT_EQ(n.wrong, 0) << type;
    EXPECT_EQ(n.otherErrors, 0) << type;
    EXPECT_EQ(n.moved, 33) << type;
    EXPECT_EQ(n.twice, 6) << type;
    EXPECT_EQ(n.none, 0) << type;
  }
}

// The ranges where a component's liquid H or S can fall with T, measured once from its
// correlations: every 0.5 K step over 50-1500 K where the correlation falls, at 1 or 48.4
// bar, lies within them (a range left out would let the scan skip a fall of the value), and
// they are no wider than the falls themselves and a step of 0.2 % beside them (within 2 K
// of the ends listed). Nitrogen's and oxygen's liquid entropies fall past their fitted
// range, carbon dioxide's from 1263 K; their enthalpies and the rest rise throughout.
TEST_F(RisingRootStreams, FallRangesOfTheComponentsLiquids) {
  using Orvan::Utility::PhaseType;
  struct Case {
    int component;
    bool h;
    std::vector<std::pair<double, double>> ranges;  // the ranges expected, K
  } cases[] = {
      {0, true, {}}, {0, false, {{1263.0, 1500.0}}},
      {1, true, {}}, {1, false, {}},
      {2, true, {}}, {2, false, {}},
      {3, true, {}}, {3, false, {{461.0, 1393.0}}},
      {4, true, {}}, {4, false, {{588.4, 1426.9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(components[c.component]->name() + (c.h ? " H" : " S"));
    const RisingRoot::Falls f = RisingRoot::falls(c.component, PhaseType::liquid, c.h);
    ASSERT_FALSE(f.anywhere);
    ASSERT_EQ(f.ranges.size(), c.ranges.size());
    for (std::size_t k = 0; k < c.ranges.size(); ++k) {
      EXPECT_NEAR(f.ranges[k].first, c.ranges[k].first, 2.0);
      EXPECT_NEAR(f.ranges[k].second, c.ranges[k].second, 2.0);
    }
    int falls = 0, outside = 0;
    for (const double P : {1e5, 48.4e5})
      for (double T = 50.0; T + 0.5 <= 1500.0; T += 0.5) {
        const auto at = [&](double t) {
          const Value Tv(t, "K"), Pv(P, "Pa");
          const ComponentGeneric& k = *components[c.component];
          return (c.h ? k.hl(Tv, Pv) : k.sl(Tv, Pv)).toDouble();
        };
        if (at(T + 0.5) > at(T)) continue;
        ++falls;
        bool within = false;
        for (const auto& [a, b] : f.ranges) within = within || (T >= a && T + 0.5 <= b);
        if (!within) ++outside;
      }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(falls > 0, !c.ranges.empty());
  }
  // An index outside the list is refused, not read past its end.
  EXPECT_THROW(RisingRoot::falls(NCOMPONENTS, PhaseType::liquid, true), Error);
  EXPECT_THROW(RisingRoot::falls(-1, PhaseType::liquid, false), Error);
}

// Liquids of oxygen and of carbon dioxide, whose entropies fall over other ranges than
// nitrogen's (oxygen's from 588 K, carbon dioxide's only from 1263 K to the highest T), PS
// from 100 K on either side of PT states, judged as in the sweep above against the value
// every 2 K from PT flashes: a scan that skipped a range where the value falls would end a
// flash on a falling or a second rising root.
TEST_F(RisingRootStreams, SweepOfLiquidsFallingElsewhere) {
  const std::vector<std::vector<double>> feeds = {
      {0.0, 0.0, 0.0, 0.0, 1.0},
      {0.0, 0.0, 0.0, 0.2, 0.8},
      {1.0, 0.0, 0.0, 0.0, 0.0},
  };
  int flashes = 0, back = 0, twice = 0, none = 0, wrong = 0;
  for (const auto& z : feeds)
    for (const double P : {1e5, 48.4e5}) {
      auto scan = make("StreamLiquid", P, 300.0, z);
      std::vector<double> Ts, Ss;
      for (double T = 50.0; T <= 1500.0; T += 2.0) {
        scan->T = Value(T, "K");
        scan->go(Calculatable::sequential, 0);
        ASSERT_TRUE(scan->outcome().succeeded() ||
                    teststreams::refusedAs(*scan, "falls with temperature"))
            << T << " K " << messages(*scan);
        Ts.push_back(T);
        Ss.push_back(total(*scan).S.toDouble());
      }
      for (const double T : {300.0, 500.0, 600.0, 700.0, 900.0, 1200.0, 1400.0}) {
        auto s = pt("StreamLiquid", P, T, z);
        ASSERT_TRUE(s->errors.value.empty() || teststreams::refusedAs(*s, "falls with temperature"))
            << messages(*s);
        const double spec = total(*s).S.toDouble();
        std::vector<double> rising;
        for (std::size_t k = 0; k + 1 < Ss.size(); ++k)
          if (Ss[k] < spec && Ss[k + 1] >= spec) rising.push_back(Ts[k]);
        for (const double T0 : {T - 100.0, T + 100.0}) {
          auto f = flash("StreamLiquid", "PS", spec, P, T0, z);
          ++flashes;
          if (!f->errors.value.empty()) {
            if (metAt(*f, "names no single state") && rising.size() >= 2)
              ++twice;
            else if (teststreams::refusedAs(*f, "no root where it rises") && rising.empty())
              ++none;
            else
              ++wrong;
            continue;
          }
          const double end = f->T.toDouble();
          const bool onIt = std::fabs(total(*f).S.toDouble() - spec) <= 1e-6 * std::fabs(spec);
          const bool atRoot =
              rising.size() == 1 && end >= rising[0] - 1e-4 && end <= rising[0] + 2.0 + 1e-4;
          if (onIt && atRoot) {
            ++back;
          } else {
            ++wrong;
            ADD_FAILURE() << "PS at " << T << " K, " << P << " Pa from " << T0 << " K ended at "
                          << end << " K; " << rising.size() << " rising roots\n"
                          << messages(*f);
          }
        }
      }
    }
  std::printf("%d flashes, %d on the rising root, %d met twice, %d with none, %d wrong\n", flashes,
              back, twice, none, wrong);
  EXPECT_EQ(flashes, 84);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(back, 76);
  EXPECT_EQ(twice, 8);
  EXPECT_EQ(none, 0);
}
