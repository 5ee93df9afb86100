/*
 * Models a steam-heated reboiler as a row of zones: the process liquid passes through them in
 * series, while the steam is divided over them in parallel and its condensate is mixed again.
 * Before a calculation, pre gives the zones their exit pressure, vapor fraction, tube data and
 * steam-side temperature. From the rated zones makeUserEquations then forms the totals and
 * redistributes steam, tube length and pressure drop in proportion to what the zones turned out to
 * need. The shares in Lfraction, deltaPfraction and SPLIT.outSplit carry the result of one pass
 * into the next. The number of zones is fixed at construction, because units, streams and vectors
 * are sized by it.
 */
#include "orvan/flowsheet/ReboilerCrossFlow.h"

#include <cmath>
#include <sstream>

#include "composites/CompositeInputs.h"
#include "orvan/core/Connectivity.h"
#include "orvan/flowsheet/Zone.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SteamSaturation.h"
#include "orvan/value/FixedUnit.h"

const std::string ReboilerCrossFlow::type_{ReboilerCrossFlow::typeName};

namespace {

const char* const constructorName =
    "ReboilerCrossFlow::ReboilerCrossFlow(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
    "Persistent*, Persistent*)";

// Gives the log a printable text by way of the value's own print_.
std::string valueText(const Value& v) {
  std::ostringstream out;
  v.print_(out);
  return out.str();
}

// A total that cannot scale a share: zero (nothing rated yet) or not finite (a zone whose
// rating failed, such as an infinite required area where no heat flows).
bool isZero(const Value& v) { return v.toDouble() == 0.0 || !std::isfinite(v.toDouble()); }

}  // namespace

ReboilerCrossFlow::ReboilerCrossFlow(Orvan::Persistency::Defaults defaults, uint32_t id,
                                     Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      coldP("coldP", "Pressure  at cold side exit", 0.0, "Pa", nullptr),
      coldAlfa("coldAlfa", "Vapor fraction at cold side exit", 0.5, "", nullptr),
      N("N", "Number of tubes", 1.0, "", nullptr),
      L("L", "Length of tubes", 1.0, "m", nullptr),
      de("de", "Tube external diameter", 25.0, "mm", nullptr),
      s("s", "Tube thickness", 2.0, "mm", nullptr),
      R1f("R1f", "Process side fouling thermal resistance", 0.0, "m2*K/W", nullptr),
      R2f("R2f", "Utility side fouling thermal resistance", 0.0, "m2*K/W", nullptr),
      A("A", "Available heat transfer area", 10.0, "m2", nullptr),
      Areq("Areq", "Required heat transfer area", 10.0, "m2", nullptr),
      excessArea("excessArea", "Ratio between available and required heat transfer area", 1.0, "",
                 nullptr),
      factor("factor", "Factor to multiply the inlet feed so that the heat balance holds", 1.0, "",
             nullptr),
      deltaP_1("deltaP_1", "Total pressure drop", 0.0, "Pa", nullptr),
      duty("duty", "Duty inlet - outlet", 0.0, "W", nullptr),
      MTD("MTD", "Mean temperature difference obtained from linear average across zones", 0.0, "K",
          nullptr),
      U("U", "Average overall heat transfer coefficient", 0.0, "W/(m2*K)", nullptr),
      zones("zones", "Number of zones", 0, nullptr) {
  // A count above the largest port number would allocate vectors and children without end:
  // refused by the bounds before anything exists.
  zones = retrieveInteger(defaults, id, store, "zones", 0, Connectivity::maxPortNumber + 1, -1);
  zones_ = zones.value;
  // Kept as a double so that the shares are not cut by integer division: with four zones, 1 /
  // zones_ would be 0 instead of 0.25.
  zonesReal_ = static_cast<double>(zones_);
  if (!store) {
    // Every path into a zone's hot side reads its first rating: without one the reboiler
    // could be built but never calculated.
    if (defaults.si("nRatings") < 1)
      throw ErrorRunTime(constructorName,
                         "the option nRatings must be at least 1: every zone's hot side needs "
                         "its shell-and-tube rating");
    // Just slot 0 is tested, since pre and makeUserEquations address ratings[0] and no other slot.
    if (defaults.ss("embeddedTypeRatings[0]").empty())
      throw ErrorRunTime(constructorName,
                         "the option embeddedTypeRatings[0] must name the zones' shell-and-tube "
                         "rating type");
  }
  for (Quantity* q :
       {&coldP, &coldAlfa, &N, &L, &de, &s, &R1f, &R2f, &A, &Areq, &excessArea, &factor, &deltaP_1})
    addVariable(*q);
  // Both vectors hold one share per zone and start out equal, 0.25 each for four zones. For
  // deltaPfraction this is a placeholder that setup replaces; Lfraction keeps it until the first
  // area distribution.
  const auto n = static_cast<uint32_t>(zones_);
  addVectorVariable(deltaPfraction, "deltaPfraction", "fraction of total pressure drop", n,
                    Value(1.0 / zonesReal_));
  addVectorVariable(Lfraction, "Lfraction", "fraction of total length", n, Value(1.0 / zonesReal_));
  for (Quantity* q : {&duty, &MTD, &U}) addVariable(*q);
  addVariable(zones);
  if (!store) build_(defaults);
  // Set after the streams: every external stream added raises the flowsheet's limits.
  maxNIn = 2;
  maxNOut = 2;
  inletRequired(0);
  inletRequired(1);
  registerSynonym("liquid", "in1");
  registerSynonym("mixture", "out1");
  registerSynonym("steam", "in2");
  registerSynonym("water", "out2");
  // These are the results that makeUserEquations computes; the tube data, the fouling resistances
  // and the exit state stay inputs.
  for (Quantity* q : {&A, &Areq, &excessArea, &factor, &deltaP_1, &U, &MTD, &duty}) q->setOutput();
}

// Needs zones_ to be set already, since it sizes the splitter, bounds the loops and limits the
// index in name_.
void ReboilerCrossFlow::build_(const Orvan::Persistency::Defaults& defaults) {
  ORVAN_LOG(3, "Define unit operations");
  addUnit("Divider", defaults.relay("SPLIT", "Steam splitter")("nOutlets", zones_));
  for (int j = 0; j < zones_; ++j)
    addUnit("Zone", defaults.relay(zoneName(j), "Zone " + std::to_string(j)));
  addUnit("Mixer", defaults.relay("MIX", "Condensate mixer"));

  const char* const process = "StreamNrtl2LiquidSolidVapor";
  ORVAN_LOG(3, "Define stream objects and connect");
  for (int j = 0; j < zones_; ++j) {
    // The last zone has no successor, so its process outlet is connected to the sink further down
    // under the next name in the same series. With three zones, streams 0 and 1 link the zones and
    // stream 2 leaves the reboiler; with one zone there is no link at all.
    if (j < zones_ - 1)
      addStream(process, defaults.relay(coldStreamName(j), "Boilup Vapor and liquids"), zoneName(j),
                "out1", zoneName(j + 1), "in1");
    // The steam streams are attached to SPLIT in zone order. makeUserEquations pairs outlet j of
    // SPLIT with the factor of zone j, so another order here would send the corrections to the
    // wrong zones.
    addStream("StreamIapwsVapor", defaults.relay(hotStreamInName(j), "Steam"), "SPLIT", "out",
              zoneName(j), "in2");
    addStream("StreamIapwsLiquid", defaults.relay(hotStreamOutName(j), "Condenses"), zoneName(j),
              "out2", "MIX", "in");
  }
  ORVAN_LOG(4, "Setting input streams");
  addStream(process, defaults.relay("SL", "Liquid from Stripping Section"), "source", "out",
            zoneName(0), "in1");
  addStream("StreamIapwsVapor", defaults.relay("STMIN", "Steam"), "source", "out", "SPLIT", "in");
  ORVAN_LOG(4, "Setting output streams");
  addStream(process, defaults.relay(coldStreamName(zones_ - 1), "Boilup Vapor and liquids"),
            zoneName(zones_ - 1), "out1", "sink", "in");
  addStream("StreamIapwsLiquid", defaults.relay("WATOU", "Condenses"), "MIX", "out", "sink", "in");
}

// Index 2 with prefix "X" gives "X[2]". The bounds stop a wrong index here, before it turns into
// the name of a child that was not built.
std::string ReboilerCrossFlow::name_(int j, const std::string& prefix) const {
  static const char* const function =
      "std::string ReboilerCrossFlow::name_(int, const std::string&) const";
  if (j < 0) throw ErrorRunTime(function, "j >= 0");
  if (j >= zones_) throw ErrorRunTime(function, "j < zones_");
  return prefix + "[" + std::to_string(j) + "]";
}

// Looks the child up by name and returns a pointer to it, not a copy, so writes through the result
// change the zone itself.
Zone* ReboilerCrossFlow::zone(int j) {
  static const char* const function = "Zone* ReboilerCrossFlow::zone(int)";
  return my_cast<Zone*>(&at(zoneName(j)), function);
}

// Sets the starting values for the first pass. With five zones the drop shares are 0.8 and four
// times 0.05, which add up to 1. The steam-side drop set here must be in place before pre, which
// subtracts it from the steam pressure.
void ReboilerCrossFlow::setup() try {
  ORVAN_LOG(3, " entered for " << tag());
  for (int i = 0; i < zones_; ++i) {
    Zone* hx = zone(i);
    hx->S("HOT.option") = "DT";
    hx->Q("HOT.deltaP").set(200.0, "hPa");
    const auto k = static_cast<std::size_t>(i);
    // The first zone takes 80 % of the drop, the others share the remaining 20 % equally.
    deltaPfraction[k] = Value(i == 0 ? 0.8 : 0.2 / (zonesReal_ - 1.0));
    deltaPfraction[k].setOutput();
    Lfraction[k].setOutput();
  }
  ORVAN_LOG(4, "Calling flowsheet::setup to initialize any subflowsheet");
  FlowSheet::setup();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Turns the shares into exit pressures, walking down from the inlet. With SL.P at 2.0 bar, coldP
// at 1.5 bar and shares 0.8, 0.1 and 0.1, the zones end at 1.6, 1.55 and 1.5 bar. The last zone
// meets coldP when the shares add up to 1.
void ReboilerCrossFlow::pressureProfile_() {
  const Value dP = Q("SL.P") - coldP;
  for (int i = 0; i < zones_; ++i) {
    // Reads the pressure written for the previous zone one step earlier, so the loop has to run in
    // ascending order.
    const Value above = i == 0 ? Value(Q("SL.P")) : Value(zone(i - 1)->Q("COLD.P"));
    zone(i)->Q("COLD.P") = above - dP * deltaPfraction[static_cast<std::size_t>(i)];
  }
}

void ReboilerCrossFlow::checkInputs_(InputCheck& check) {
  // A bundle without tubes, length or diameter is refused, while a wall thickness, fouling
  // resistance or exit pressure of zero is accepted.
  for (const Quantity* q : {&N, &L, &de}) check(q->tag(), *q, inputcheck::positive);
  for (const Quantity* q : {&s, &R1f, &R2f, &coldP})
    check(q->tag(), *q, inputcheck::nonNegative);
  check("coldAlfa", coldAlfa, inputcheck::fraction);
}

void ReboilerCrossFlow::go(Calculatable::SolutionMode mode, int level) {
  if (CompositeInputs::accepted(*this, [this](InputCheck& c) { checkInputs_(c); }))
    FlowSheet::go(mode, level);
}

void ReboilerCrossFlow::pre(Calculatable::SolutionMode, int) try {
  ORVAN_LOG_ADJ(3, 10, "Entered for " << fullTag());
  // Checked before any zone is written: a bad bundle or exit state would reach the ratings
  // as NaN coefficients or negative fluxes, and the shares of the next pass would keep them.
  CompositeInputs check(*this, __PRETTY_FUNCTION__);
  checkInputs_(check);
  check.done();
  pressureProfile_();
  const double steam = Q("STMIN.P").toDouble();
  // The vapor fraction at the zone exits rises linearly from 0 to coldAlfa: with five zones and
  // coldAlfa 0.5 they get 0, 0.125, 0.25, 0.375 and 0.5. One zone would make this 0 / 0, hence its
  // own case.
  for (int i = 0; i < zones_; ++i) {
    Zone* hx = zone(i);
    const auto k = static_cast<std::size_t>(i);
    // A single zone is the last zone: it ends the process side at coldAlfa.
    hx->Q("COLD.alfa") =
        zones_ == 1 ? Value(coldAlfa) : coldAlfa * (static_cast<double>(i) / (zonesReal_ - 1.0));
    // The zones are slices along the same tubes: the number of tubes and the diameter are passed
    // on whole, and the length alone is divided. With L = 6 m and equal shares, each of four zones
    // gets 1.5 m.
    hx->Q("HOT:ratings[0].N") = N;
    hx->Q("HOT:ratings[0].L") = L * Lfraction[k];
    hx->Q("HOT:ratings[0].de") = de;
    hx->Q("HOT:ratings[0].s") = s;
    hx->Q("HOT:ratings[0].R1f") = R1f;
    hx->Q("HOT:ratings[0].R2f") = R2f;
    // The steam side is set to the saturation temperature at its pressure after the drop, not at
    // the inlet pressure: steam at 300000 Pa less 20000 Pa gives 280000 Pa.
    const double p = steam - hx->Q("HOT.deltaP").toDouble();
    static const FixedUnit kelvin("K");  // looked up once
    hx->Q("HOT.T") = kelvin(steamSaturatedLiquidTemperature(p));
  }
  ORVAN_LOG_ADJ(4, 10, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void ReboilerCrossFlow::makeUserEquations(std::list<Assignment*>::iterator& it) try {
  ORVAN_LOG(3, "Entered for " << tag());
  // The sums start from zero on each pass, or they would grow from one pass to the next. U and
  // excessArea are left out because they must keep their last value when their ratio cannot be
  // formed.
  for (Quantity* q : {&A, &Areq, &factor, &deltaP_1, &MTD, &duty}) q->clear();
  for (int i = 0; i < zones_; ++i) {
    Zone* hx = zone(i);
    A = A + hx->Q("HOT:ratings[0].A");
    Areq = Areq + hx->Q("HOT:ratings[0].Areq");
    ORVAN_LOG(4, "HX[" << i << "]:HOT.factor = " << valueText(hx->Q("HOT.factor")));
    factor = factor + hx->Q("HOT.factor");
    deltaP_1 = deltaP_1 + hx->Q("HOT:ratings[0].deltaP_1");
    duty = duty + hx->Q("COLD.duty");
    MTD = MTD + hx->Q("HOT.MTD");
  }
  // A total of zero or one not finite would store 0/0 or NaN: the ratios keep their values.
  if (!isZero(Areq)) excessArea = A / Areq;
  // The plain mean over the zones. It is the reference for the steam partition below: a zone above
  // the mean gets more steam, one below it less.
  factor = factor / zonesReal_;
  MTD = MTD / zonesReal_;
  // The sign of the duty is dropped so that U comes out positive. A duty of 1000000 W over 50 m2
  // and 20 K gives 1000 W/(m2*K).
  if (!isZero(Areq) && !isZero(MTD)) U = fabs(duty / Areq / MTD);

  using Orvan::Utility::ScalingMode;
  for (int j = 0; j < zones_; ++j) {
    Zone* hx = zone(j);
    const auto k = static_cast<std::size_t>(j);
    // No equation is made for the last outlet. For the others, a share of 0.25 in a zone with
    // factor 1.2 and a mean of 1.0 becomes 0.30; once the factors are equal, the shares stop
    // moving. Without a usable mean the share is assigned to itself.
    if (j < zones_ - 1) {
      Value& split = Q("SPLIT.outSplit", j);
      const Value rhs = isZero(factor) ? Value(split) : split * hx->Q("HOT.factor") / factor;
      makeAssignment(it, split, rhs, "flow partition",
                     "Q(\"SPLIT.outSplit\", j) * hx->Q(\"HOT.factor\") / factor", 0,
                     ScalingMode::noscaling, 0.0, 1.0, One);
    }
    // A zone that needs 12 of 40 m2 gets 0.3 of the tube length, so the zones end up with the same
    // ratio of available to required area.
    const Value area = isZero(Areq) ? Value(Lfraction[k]) : hx->Q("HOT:ratings[0].Areq") / Areq;
    makeAssignment(it, Lfraction[k], area, "distribute area",
                   "hx->Q(\"HOT:ratings[0].Areq\") / Areq", 0, ScalingMode::noscaling, 0.0, 1.0,
                   One);
    // Just the proportions of the rated drops are used, 300 of 1500 Pa giving 0.2. The total
    // applied to the process side remains SL.P minus coldP.
    const Value drop =
        isZero(deltaP_1) ? Value(deltaPfraction[k]) : hx->Q("HOT:ratings[0].deltaP_1") / deltaP_1;
    makeAssignment(it, deltaPfraction[k], drop, "balance pressures",
                   "hx->Q(\"HOT:ratings[0].deltaP_1\") / deltaP_1", 0, ScalingMode::noscaling, 0.0,
                   1.0, One);
    // pre wrote this length from the earlier share, so it is renewed for the next pass.
    hx->Q("HOT:ratings[0].L") = L * Lfraction[k];
  }
  // Comes after the loop because a zone's pressure depends on the shares of the zones before it.
  pressureProfile_();
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

ReboilerCrossFlow::~ReboilerCrossFlow() = default;
