#pragma once
// Flowsheets as a process engineer builds them, on the kernel's components (CO2, CH4, H2O,
// N2, O2) and ideal vapour-liquid streams: a loop through a flash drum, a loop through a
// heater, two nested recycles with a choice of tear streams, and the balances every
// converged solution of them closes.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/Divider.h"
#include "orvan/units/FlashDrumBase.h"
#include "orvan/units/Separator.h"

namespace usersheets {

using testflowsheet::separator;
using testflowsheet::stream;
using testflowsheet::unit;

inline const char* const twoPhase = "StreamIdealLiquidVapor";

inline Stream& s(FlowSheet& fs, const std::string& tag) {
  return dynamic_cast<Stream&>(fs.at(tag));
}
inline Phase::MassMolarProperties& total(FlowSheet& fs, const std::string& tag) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s(fs, tag).Tphase);
}
inline double componentFlow(FlowSheet& fs, const std::string& tag, int i) {
  return total(fs, tag).ndotcomps[static_cast<std::size_t>(i)].toDouble();
}
// Enthalpy flow of the stream's total phase, W.
inline double enthalpyFlow(FlowSheet& fs, const std::string& tag) {
  const auto& t = total(fs, tag);
  return t.ndot.toDouble() * t.H.toDouble();
}

// Every error the sheet and its children recorded, each headed by its tag: empty where none
// recorded one.
inline std::string recorded(FlowSheet& fs) {
  std::string out;
  for (const std::string& e : fs.errors.value) out += fs.tag() + ": " + e + "; ";
  for (Node& child : fs.children())
    if (const auto* model = dynamic_cast<const Model*>(&child))
      for (const std::string& e : model->errors.value) out += child.tag() + ": " + e + "; ";
  return out;
}

inline void divide(FlowSheet& fs, const std::string& tag, double first) {
  dynamic_cast<Divider&>(fs.at(tag)).outSplit[0] = Value(first);
}

inline FlashDrumBase& drum(FlowSheet& fs, const std::string& tag) {
  return dynamic_cast<FlashDrumBase&>(fs.at(tag));
}

// A drum or heater: a FlashDrum at 1 bar, "PT" at T or "PH" with duty = Hin - Hout.
inline void addDrum(FlowSheet& fs, const std::string& tag, const std::string& option, double T,
                    double duty = 0.0, double P = 1e5) {
  fs.addUnit("FlashDrum", unit(tag));
  FlashDrumBase& d = drum(fs, tag);
  d.option = option;
  d.T = Value(T, "K");
  d.P = Value(P, "Pa");
  d.duty = Value(duty, "W");
}

// FEED -> M1 -> MIX -> DRUM (PT, 290 K, 1 bar) -> D -> SPL: vapour V -> DIV, liquid LIQ out;
// DIV: the recycle fraction to RECY -> M1 (torn), the rest to PROD. The feed is the kernel's
// gas, 0.02 kmol/s times scale, at 300 K and 1 bar, its water partly condensing in the drum.
inline std::unique_ptr<TestSheet> drumLoop(double recycle, double scale = 1.0,
                                           double drumT = 290.0, double drumP = 1e5,
                                           const std::string& type = twoPhase) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  addDrum(*fs, "DRUM", "PT", drumT, 0.0, drumP);
  fs->addUnit("Splitter", separator("SPL"));
  fs->addUnit("Divider", separator("DIV"));
  fs->addStream(type, stream("FEED"), "source", "out", "M1", "in");
  fs->addStream(type, stream("MIX"), "M1", "out", "DRUM", "in");
  fs->addStream(type, stream("D"), "DRUM", "out", "SPL", "in");
  fs->addStream(type, stream("V"), "SPL", "out1", "DIV", "in");
  fs->addStream(type, stream("LIQ"), "SPL", "out2", "sink", "in");
  fs->addStream(type, stream("RECY"), "DIV", "out1", "M1", "in");
  fs->addStream(type, stream("PROD"), "DIV", "out2", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.02 * scale);
  divide(*fs, "DIV", recycle);
  fs->addCut("RECY");
  return fs;
}

// FEED -> M1 -> MIX -> HEAT (PH, duty) -> H -> DIV: the recycle fraction to RECY -> M1
// (torn), the rest to PROD; the kernel's gas, 0.1 kmol/s at 300 K and 1 bar, as vapour.
inline std::unique_ptr<TestSheet> heaterLoop(double recycle, double duty = -5e4) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  addDrum(*fs, "HEAT", "PH", 300.0, duty);
  fs->addUnit("Divider", separator("DIV"));
  fs->addStream("StreamVapor", stream("FEED"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("MIX"), "M1", "out", "HEAT", "in");
  fs->addStream("StreamVapor", stream("H"), "HEAT", "out", "DIV", "in");
  fs->addStream("StreamVapor", stream("RECY"), "DIV", "out1", "M1", "in");
  fs->addStream("StreamVapor", stream("PROD"), "DIV", "out2", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.1);
  divide(*fs, "DIV", recycle);
  fs->addCut("RECY");
  return fs;
}

// Two nested recycles: FEED -> M1 -> A -> M2 -> B -> HEAT (PH, -2e4 W) -> C -> D2: r2 to R2 ->
// M2, the rest E -> SEP: the split of every component to P1 (out), the rest F -> D1: r1 to R1
// -> M1, the rest P2 (out). Tear sets: "A" {R1, R2}, "B" {B} (both loops pass M2's outlet),
// "C" {A, C}. The kernel's gas, 0.02 kmol/s at 300 K and 1 bar, two-phase.
inline std::unique_ptr<TestSheet> nest2(double r1, double r2, double split, char tears = 'A') {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("Mixer", unit("M2"));
  addDrum(*fs, "HEAT", "PH", 300.0, -2e4);
  fs->addUnit("Divider", separator("D2"));
  fs->addUnit("Separator", separator("SEP"));
  fs->addUnit("Divider", separator("D1"));
  fs->addStream(twoPhase, stream("FEED"), "source", "out", "M1", "in");
  fs->addStream(twoPhase, stream("A"), "M1", "out", "M2", "in");
  fs->addStream(twoPhase, stream("B"), "M2", "out", "HEAT", "in");
  fs->addStream(twoPhase, stream("C"), "HEAT", "out", "D2", "in");
  fs->addStream(twoPhase, stream("R2"), "D2", "out1", "M2", "in");
  fs->addStream(twoPhase, stream("E"), "D2", "out2", "SEP", "in");
  fs->addStream(twoPhase, stream("P1"), "SEP", "out1", "sink", "in");
  fs->addStream(twoPhase, stream("F"), "SEP", "out2", "D1", "in");
  fs->addStream(twoPhase, stream("R1"), "D1", "out1", "M1", "in");
  fs->addStream(twoPhase, stream("P2"), "D1", "out2", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.02);
  divide(*fs, "D1", r1);
  divide(*fs, "D2", r2);
  auto& sep = dynamic_cast<Separator&>(fs->at("SEP"));
  for (int i = 0; i < NCOMPONENTS; ++i) sep.outSplit[0][static_cast<std::size_t>(i)] = Value(split);
  const std::vector<std::string> sets[] = {{"R1", "R2"}, {"B"}, {"A", "C"}};
  for (const std::string& tag : sets[tears - 'A']) fs->addCut(tag);
  return fs;
}

// FEED -> M1 -> MIX -> SEP: 90 % of CO2, CH4 and H2O to PROD, the rest and all N2 and O2 to R
// -> DIV: the purge fraction to PURGE, the rest to RECY -> M1 (torn). The kernel's gas, 0.02
// kmol/s at 300 K and 1 bar, as vapour: its two inerts (2e-5 kmol/s each) leave only by the
// purge.
inline std::unique_ptr<TestSheet> purgeLoop(double purge) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("Separator", separator("SEP"));
  fs->addUnit("Divider", separator("DIV"));
  fs->addStream("StreamVapor", stream("FEED"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("MIX"), "M1", "out", "SEP", "in");
  fs->addStream("StreamVapor", stream("PROD"), "SEP", "out1", "sink", "in");
  fs->addStream("StreamVapor", stream("R"), "SEP", "out2", "DIV", "in");
  fs->addStream("StreamVapor", stream("PURGE"), "DIV", "out1", "sink", "in");
  fs->addStream("StreamVapor", stream("RECY"), "DIV", "out2", "M1", "in");
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.02);
  auto& sep = dynamic_cast<Separator&>(fs->at("SEP"));
  const double toProduct[] = {0.9, 0.9, 0.9, 0.0, 0.0};
  for (int i = 0; i < NCOMPONENTS; ++i)
    sep.outSplit[0][static_cast<std::size_t>(i)] = Value(toProduct[i]);
  divide(*fs, "DIV", purge);
  fs->addCut("RECY");
  return fs;
}

// FEED -> M1 -> MIX -> INNER -> OUT -> DIV: the recycle fraction to RECY -> M1 (torn), the
// rest to PROD. INNER is a flowsheet of its own, F -> HEAT (PH, -2e4 W) -> H, solved
// sequentially as one block of the outer Newton solve (blockInner) or with its equations
// included in it. The kernel's gas, 0.02 kmol/s at 300 K and 1 bar, two-phase.
inline std::unique_ptr<TestSheet> nestedSheetLoop(double recycle, bool blockInner = true) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("TestSheet", unit("INNER"));
  auto& inner = dynamic_cast<TestSheet&>(fs->at("INNER"));
  inner.simultaneous = !blockInner;
  addDrum(inner, "HEAT", "PH", 300.0, -2e4);
  inner.addStream(twoPhase, stream("F"), "source", "out", "HEAT", "in");
  inner.addStream(twoPhase, stream("H"), "HEAT", "out", "sink", "in");
  fs->addUnit("Divider", separator("DIV"));
  fs->addStream(twoPhase, stream("FEED"), "source", "out", "M1", "in");
  fs->addStream(twoPhase, stream("MIX"), "M1", "out", "INNER", "in");
  fs->addStream(twoPhase, stream("OUT"), "INNER", "out1", "DIV", "in");
  fs->addStream(twoPhase, stream("RECY"), "DIV", "out1", "M1", "in");
  fs->addStream(twoPhase, stream("PROD"), "DIV", "out2", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.02);
  divide(*fs, "DIV", recycle);
  fs->addCut("RECY");
  return fs;
}

// FEED -> M1 -> MIX -> INNER: its vapour V -> OUT -> DIV: the recycle fraction to RECY -> M1
// (torn), the rest to PROD; its liquid L -> LIQ out. INNER is a flowsheet of its own, F ->
// DRUM (PT, 290 K, 1 bar) -> D -> SPL: vapour to V, liquid to L, solved sequentially as one
// block of the outer Newton solve (blockInner) or with its equations included in it. The
// kernel's gas, 0.02 kmol/s at 300 K and 1 bar, two-phase: its water partly condenses.
inline std::unique_ptr<TestSheet> nestedDrumLoop(double recycle, bool blockInner = true) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("TestSheet", unit("INNER"));
  auto& inner = dynamic_cast<TestSheet&>(fs->at("INNER"));
  inner.simultaneous = !blockInner;
  addDrum(inner, "DRUM", "PT", 290.0);
  inner.addUnit("Splitter", separator("SPL"));
  inner.addStream(twoPhase, stream("F"), "source", "out", "DRUM", "in");
  inner.addStream(twoPhase, stream("D"), "DRUM", "out", "SPL", "in");
  inner.addStream(twoPhase, stream("V"), "SPL", "out1", "sink", "in");
  inner.addStream(twoPhase, stream("L"), "SPL", "out2", "sink", "in");
  fs->addUnit("Divider", separator("DIV"));
  fs->addStream(twoPhase, stream("FEED"), "source", "out", "M1", "in");
  fs->addStream(twoPhase, stream("MIX"), "M1", "out", "INNER", "in");
  fs->addStream(twoPhase, stream("OUT"), "INNER", "out1", "DIV", "in");
  fs->addStream(twoPhase, stream("LIQ"), "INNER", "out2", "sink", "in");
  fs->addStream(twoPhase, stream("RECY"), "DIV", "out1", "M1", "in");
  fs->addStream(twoPhase, stream("PROD"), "DIV", "out2", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), 1e5, 300.0, 0.02);
  divide(*fs, "DIV", recycle);
  fs->addCut("RECY");
  return fs;
}

// The largest relative difference between the enthalpy flow of a stream's total phase and
// the sum of its phases' over every stream of the sheet, and the stream it occurs in.
struct PhaseGap {
  double relative = 0.0;
  std::string tag;
};
inline PhaseGap phaseGap(FlowSheet& fs) {
  PhaseGap gap;
  for (Node& child : fs.children()) {
    auto* st = dynamic_cast<Stream*>(&child);
    if (st == nullptr || st->nphases() < 2) continue;
    const auto& t = dynamic_cast<Phase::MassMolarProperties&>(*st->Tphase);
    const double whole = t.mdot.toDouble() * t.h.toDouble();
    double parts = 0.0;
    for (Phase::Mass* phase : st->phases()) {
      const auto* p = dynamic_cast<const Phase::MassMolarProperties*>(phase);
      if (p != nullptr && p->fraction.toDouble() > 0.0) parts += p->mdot.toDouble() * p->h.toDouble();
    }
    const double relative = std::fabs(parts - whole) / std::max(std::fabs(whole), 1.0);
    if (relative > gap.relative) gap = {relative, st->tag()};
  }
  return gap;
}

}  // namespace usersheets
