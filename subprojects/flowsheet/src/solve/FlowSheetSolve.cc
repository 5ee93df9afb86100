// The solution of a flowsheet: sequential passes with the torn streams converged by the
// assignments, the simultaneous Newton solve, and the one-pass residual evaluation.
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graph/FlowSheetPrivate.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Connectivity.h"
#include "orvan/core/Vector.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/flowsheet/TaskGraph.h"
#include "orvan/flowsheet/Terminator.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HeldStreams.h"
#include "orvan/units/NumbersAsNew.h"
#include "orvan/units/OutletBounds.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/BaseActive.h"
#include "solve/RootBalance.h"

// The solution's lines carry the name of go, whichever helper writes them.
namespace {
const char* const goSignature = "virtual void FlowSheet::go(Calculatable::SolutionMode, int)";
// The description of a torn copy's component flow as an assignment.
const char* const tornFlowDescription = "cut.second->out()->Tphase->flow(i)";
// The residual tolerance of the sheet's Newton solve.
constexpr double rowTolerance = 1e-11;
// The sequential error a new sheet holds before its first pass.
constexpr double newSheetError = 1e-6;

// A number a block's feed brings in: its copy inside the block, the enclosing stream's own
// (which carries the enclosing unknowns' derivatives) and the step it is perturbed by.
struct BlockInput {
  Value* inner;
  const Value* outer;
  double step;
};

// The pressure, total enthalpy and component flows of a feed: the numbers a stream's state
// is flashed from. Steps of relative times the number, with floors where it may be near zero.
void addBlockInputs(Stream& internal, Stream& external, double relative,
                    std::vector<BlockInput>& inputs) {
  inputs.push_back(
      {&internal.P, &external.P, relative * std::max(std::fabs(external.P.toDouble()), 1.0)});
  auto* inProps = dynamic_cast<Phase::MassMolarProperties*>(internal.Tphase);
  auto* exProps = dynamic_cast<Phase::MassMolarProperties*>(external.Tphase);
  if (inProps != nullptr && exProps != nullptr)
    inputs.push_back(
        {&inProps->H, &exProps->H, relative * std::max(std::fabs(exProps->H.toDouble()), 1e5)});
  double total = 0.0;
  for (int j = 0; j < NCOMPONENTS; ++j) total += std::fabs(external.Tphase->flow(j).toDouble());
  for (int j = 0; j < NCOMPONENTS; ++j) {
    const double n = std::fabs(external.Tphase->flow(j).toDouble());
    inputs.push_back({&internal.Tphase->flow(j), &external.Tphase->flow(j),
                      relative * std::max({n, 1e-3 * total, 1e-12})});
  }
}

// Flashes a block's feed on its pressure, total enthalpy and component flows, as a torn copy
// is flashed: the state the block's passes then start from. False when the flash failed.
bool flashFeed(Stream& feed) {
  const Orvan::Utility::MassBalanceMode flows = Phase::flowonly(feed.representation());
  feed.setFlash(dynamic_cast<Phase::MassMolarProperties*>(feed.Tphase) != nullptr
                    ? Orvan::Utility::FlashMode::PH
                    : Orvan::Utility::FlashMode::PT);
  feed.Tphase->calculateX(flows);
  const bool empty = std::fabs(feed.Tphase->totalFlow().toDouble()) <= Stream::minFlow_;
  feed.solveFlash(false, empty);
  feed.calculateX(flows);
  return feed.outcome().succeeded();
}

// Whether a flowsheet enclosing this one has equations of its own (torn streams or
// specifications): the only way a block's products can come back to its feeds within the
// enclosing Newton solve. Without them its products' derivatives change only how fast the
// streams after it follow, not where the solve goes, and are not worth their solutions.
bool enclosedInALoop(const FlowSheet& sheet) {
  for (Persistent* p = sheet.parent(); p != nullptr;) {
    auto* enclosing = dynamic_cast<FlowSheet*>(p);
    if (enclosing == nullptr) return false;
    if (enclosing->neqs() > 0) return true;
    if (enclosing->parent() == p) return false;
    p = enclosing->parent();
  }
  return false;
}

// Every number of an object and its subtree, in a fixed order.
void collectNumbers(Object& object, std::vector<Value*>& numbers) {
  for (Quantity& q : object.quantities()) numbers.push_back(&q);
  for (const auto& entry : object.elements<QuantityVector>())
    for (Value& v : entry.second->value) numbers.push_back(&v);
  for (const auto& entry : object.elements<QuantityMatrix>())
    for (Value& v : entry.second->value) numbers.push_back(&v);
  for (Node& child : object.children())
    if (auto* o = dynamic_cast<Object*>(&child)) collectNumbers(*o, numbers);
}

// The numbers of an object and its subtree as they are, put back on demand.
class KeptNumbers {
public:
  explicit KeptNumbers(Object& object) {
    collectNumbers(object, numbers_);
    kept_.reserve(numbers_.size());
    for (const Value* v : numbers_) kept_.push_back(v->toDouble());
  }
  void restore() const {
    for (std::size_t i = 0; i < numbers_.size(); ++i) numbers_[i]->value_rw().Val() = kept_[i];
  }

private:
  std::vector<Value*> numbers_;
  std::vector<double> kept_;
};

// Whether a stream that distributes its material over a vapour and a liquid holds one of
// them, present or not, at a density off its own kind's stable branch (the density being an
// unknown of the flash): the flash's equations hold it there as well as on the branch, and
// its own flash, whose judge reads the branches, may decide another state. The phase's
// fractions are those it is evaluated at, normalised.
bool phaseOffItsBranch(Stream& stream) {
  if (stream.numberOfPhases(Orvan::Utility::PhaseType::vapor) == 0 ||
      stream.numberOfPhases(Orvan::Utility::PhaseType::liquid) == 0)
    return false;
  for (Phase::Mass* phase : stream.phases()) {
    auto* generic = dynamic_cast<Phase::Generic*>(phase);
    if (generic == nullptr) continue;
    const Phase::DensityUnknown* density = Phase::densityUnknown(generic->model());
    if (density == nullptr) continue;
    double sum = 0.0;
    for (const Quantity& x : generic->x) sum += x.toDouble();
    if (!(sum > 0.0)) continue;
    if (!density->offBranch(stream.T, Vector(generic->x), Value(sum), phase->phaseType()).empty())
      return true;
  }
  return false;
}

// A stream whose vapour and liquid are the same mixture (every fraction within 1e-9 of the
// other's summed; a pure fluid's at one density, to 1e-9) where a split is claimed: both phases
// inside their fraction's bounds, or a vapour fraction specified. The flash rows hold there with
// both phases the feed on one root at any fraction, so a Newton solve can end on it; only the
// stream's own flash tells that end from a split.
bool samePhases(Stream& stream) {
  using Orvan::Utility::PhaseIndex;
  auto* v = dynamic_cast<Phase::MassMolarProperties*>(stream.findPhase(PhaseIndex::vapor));
  auto* l = dynamic_cast<Phase::MassMolarProperties*>(stream.findPhase(PhaseIndex::liquid1));
  if (v == nullptr || l == nullptr) return false;
  const std::string& mode = stream.flashoption.value;
  const double a = v->fraction.toDouble();
  if (!(a > 0.0 && a < 1.0) && mode != "PA" && mode != "SA") return false;
  double apart = 0.0;
  int present = 0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    apart += std::fabs(v->x[i].toDouble() - l->x[i].toDouble());
    present += v->x[i].toDouble() > 0.0 ? 1 : 0;
  }
  if (!(apart <= 1e-9)) return false;
  // A pure fluid's two phases are one mixture at any split: on one root they have one
  // density as well.
  const double rv = v->rho.toDouble(), rl = l->rho.toDouble();
  return present > 1 || std::fabs(rv - rl) <= 1e-9 * std::fabs(rl);
}

// A stream's state as the comparison of two ends reads it: T, P and every phase's fraction.
std::vector<double> endOf(Stream& stream) {
  std::vector<double> end = {stream.T.toDouble(), stream.P.toDouble()};
  for (Phase::Mass* phase : stream.phases())
    end.push_back(phase != nullptr ? phase->fraction.toDouble() : 0.0);
  return end;
}

// The streams of a sheet and of the nested sheets whose equations its Newton solve takes
// in (those solved sequentially only are blocks that solve their own streams), and the
// streams units hold outside the tree whose flashes their systems take in (a compressor's
// isentropic stream): the sheet's solve meets their flash equations as it meets its own
// streams'.
void streamsSolvedBy(FlowSheet& sheet, std::vector<Stream*>& streams) {
  for (Node& child : sheet.children()) {
    if (auto* stream = dynamic_cast<Stream*>(&child)) {
      streams.push_back(stream);
    } else if (auto* nested = dynamic_cast<FlowSheet*>(&child)) {
      if (nested->supportsSimultaneous()) streamsSolvedBy(*nested, streams);
    } else if (auto* holder = dynamic_cast<HeldStreams*>(&child)) {
      auto* unit = dynamic_cast<Model*>(&child);
      if (unit == nullptr || unit->objectiveFunction() == nullptr) continue;
      for (Stream* held : holder->heldStreams())
        if (held != nullptr) streams.push_back(held);
    }
  }
}

// The ranges of a stream's density unknowns are its phases' bounds as their models gave
// them at the last estimate, at that estimate's temperature and composition (the vapour's
// upper bound is 1 above the mixture's mechanical-critical temperature, else its branch's
// end). A density that lies beyond its range takes the bounds its model gives
// at the stream's own state, where they hold it: the dense outlet of a cooler at 220 K and
// 100 bar holds its one root as the absent vapour's density too, beyond the bound of the
// heavier mixture it was first estimated with.
void refreshDensityRanges(Stream& stream, ObjectiveNleAd& flash) {
  for (Phase::Mass* phase : stream.phases()) {
    auto* generic = dynamic_cast<Phase::Generic*>(phase);
    if (generic == nullptr) continue;
    Phase::DensityUnknown* density = Phase::densityUnknown(generic->model());
    if (density == nullptr) continue;
    for (unsigned k = 0; k < flash.size(); ++k) {
      if (flash.unknown(k) != &density->unknown()) continue;
      const Scaler& range = std::as_const(flash).scaler(k);
      const double beta = density->unknown().toDouble();
      if (range.mode() != Orvan::Utility::ScalingMode::rational ||
          (beta >= range.xmin() && beta <= range.xmax()))
        break;
      double sum = 0.0;
      for (const Quantity& x : generic->x) sum += x.toDouble();
      if (!(sum > 0.0) || !std::isfinite(beta)) break;
      const Orvan::Utility::PhaseType type = phase->phaseType();
      const Value kept = density->unknown();
      try {
        density->estimateUnknown(stream.P, stream.T, Vector(generic->x), type);
      } catch (Error&) {
        density->unknown() = kept;
        break;
      }
      density->unknown() = kept;
      const double lower = density->lowerBound(type), upper = density->upperBound(type);
      if (beta > lower && beta < upper)
        flash.scaler(k).setup(Orvan::Utility::ScalingMode::rational, lower, upper, 1.0, 10.0);
      break;
    }
  }
}

// A stream's flash sets the ranges of its unknowns at every estimate of its state (an
// IAPWS-95 liquid at or above the critical temperature ranges over the one fluid's
// densities, below it over the liquid's side of the critical density); the sheet's system
// holds copies of the scalers taken when it was assembled. Before a solve starts from the
// streams' states, each unknown of a stream's flash takes its flash's scaler: with a stale
// range the unknown's own value lies outside it, and the first evaluation moves it there
// (steam at 800 K had its liquid's density taken to 1.1 g/cm3, a pressure of 1500 times
// the stream's).
void takeFlashScalers(FlowSheet& sheet) {
  ObjectiveNleAd* system = sheet.objectiveFunction();
  if (system == nullptr) return;
  std::unordered_map<const Value*, unsigned> index;
  for (unsigned i = 0; i < system->size(); ++i) index.emplace(system->unknown(i), i);
  std::vector<Stream*> streams;
  streamsSolvedBy(sheet, streams);
  for (Stream* stream : streams) {
    ObjectiveNleAd* flash = stream->objectiveFunction();
    if (flash == nullptr) continue;
    refreshDensityRanges(*stream, *flash);
    for (unsigned k = 0; k < flash->size(); ++k) {
      const auto it = index.find(flash->unknown(k));
      if (it == index.end()) continue;
      const Scaler& from = flash->scaler(k);
      const Scaler& to = std::as_const(*system).scaler(it->second);
      if (from.mode() != to.mode() || from.xmin() != to.xmin() || from.xmax() != to.xmax() ||
          from.ymin() != to.ymin() || from.ymax() != to.ymax())
        system->scaler(it->second) = from;
    }
  }
  // A rational scaling maps only the values within its range: one beyond it comes
  // back from the scaled unknown on the range's other side (an absent vapour holding the
  // dense liquid's root at 220 K and 100 bar, beyond the vapour's density bound, came back
  // as a gas's density, and the Newton solve flipped the cooler's outlet to that vapour).
  // Such a value starts the solve just inside the range's nearer end.
  for (unsigned i = 0; i < system->size(); ++i) {
    const Scaler& range = std::as_const(*system).scaler(i);
    if (range.mode() != Orvan::Utility::ScalingMode::rational) continue;
    const double lower = range.xmin(), upper = range.xmax();
    if (!(upper > lower)) continue;
    const double inset = 1e-6 * (upper - lower);
    const double x = system->unknown(i)->toDouble();
    if (x > upper)
      system->setValue(i, upper - inset);
    else if (x < lower)
      system->setValue(i, lower + inset);
  }
}

// The Newton solve meets every stream's flash equations, and those also hold where the
// phase a stream does not hold sits on a root its own flash never takes (a PC-SAFT liquid
// on the mechanically unstable root of its pressure equation leaves a vapour below its dew
// point all vapour). Its end is an answer only where the own flash of each stream with a
// phase off its branch, at the specification it was solved for and started from that end,
// confirms it (the flash's judge costs 3 to 10 times a loop's solve: it runs on those
// streams only): the same temperature and pressure to 1e-9 relative and the same phase
// fractions to 1e-7 (the Newton solve and the flash each meet their residuals to some
// 1e-11; a split near a bound is fixed to that over the split residual's slope). Where every
// stream confirms, the streams hold the solve's end exactly as it was; otherwise every
// checked stream keeps its own flash's state, from which the solve continues, and the first
// that differed is named. A stream whose two phases are one mixture is checked too, and
// where its own flash finds no state from that end, the end is no answer at all: refused
// names it, and the solve has failed.
std::string unconfirmedStream(FlowSheet& sheet, int level, bool& refused) {
  // A stream as the solve left it: its numbers, its flash's unknowns, its counts and its
  // messages.
  struct Kept {
    Stream* stream;
    ObjectiveNleAd* flash;
    KeptNumbers numbers;
    std::vector<double> unknowns;
    int calculations, iterations;
    std::vector<std::string> errors, warnings;
    void putBack() const {
      numbers.restore();
      for (unsigned i = 0; i < flash->size(); ++i) flash->setValue(i, unknowns[i]);
      stream->nCalculations.value = calculations;
      stream->NITER_NLEFlash.value = iterations;
      stream->errors.value = errors;
      stream->warnings.value = warnings;
    }
  };
  std::vector<Kept> checked;
  std::string why;
  refused = false;
  std::vector<Stream*> streams;
  streamsSolvedBy(sheet, streams);
  for (Stream* stream : streams) {
    const bool same = samePhases(*stream);
    if (!same && !phaseOffItsBranch(*stream)) continue;
    if (!(std::fabs(stream->Tphase->totalFlow().toDouble()) > Stream::minFlow_)) continue;
    ObjectiveNleAd* flash = stream->objectiveFunction();
    if (flash == nullptr) continue;
    Kept kept{stream,
              flash,
              KeptNumbers(*stream),
              std::vector<double>(flash->size()),
              stream->nCalculations.value,
              stream->NITER_NLEFlash.value,
              stream->errors.value,
              stream->warnings.value};
    if (flash->init(kept.unknowns.data())) continue;
    const std::vector<double> solved = endOf(*stream);
    stream->go(Calculatable::sequential, level + 1);
    const std::vector<double> flashed = endOf(*stream);
    // A flash that finds no state from there neither confirms the end nor names another;
    // from two phases that are one mixture it leaves no answer.
    if (!stream->outcome().succeeded()) {
      const std::string message = stream->outcome().message;
      kept.putBack();
      if (same && !refused) {
        refused = true;
        why = "stream " + stream->fullTag() + " ends with both phases one mixture, no state of " +
              "its own flash: " + (message.empty() ? "no split there" : message);
      }
      continue;
    }
    bool confirmed = solved.size() == flashed.size();
    for (std::size_t k = 0; confirmed && k < solved.size(); ++k) {
      const double limit = k < 2 ? 1e-9 * std::fabs(solved[k]) : 1e-7;
      confirmed = std::fabs(flashed[k] - solved[k]) <= limit;
    }
    checked.push_back(std::move(kept));
    if (!confirmed && why.empty()) {
      std::ostringstream text;
      text.precision(6);
      text << "stream " << stream->fullTag() << " ends off its own flash: T " << solved[0]
           << " K against " << flashed[0] << " K";
      for (std::size_t k = 2; k < solved.size() && k < flashed.size(); ++k)
        if (solved[k] != flashed[k])
          text << ", " << stream->phases()[k - 2]->tag() << " fraction " << solved[k] << " against "
               << flashed[k];
      why = text.str();
    }
  }
  if (why.empty() || refused)
    for (const Kept& kept : checked) kept.putBack();
  return why;
}

// The Newton solve moves every stream's flash unknowns past the bounds a stream's own flash
// keeps: a stream that ends beyond them is judged as the passes judge it in the unit that
// makes it, by its own flash from there. False where one is refused; each refusal is
// recorded on the stream and, naming it, on the sheet.
bool streamsWithinBounds(FlowSheet& sheet) {
  bool within = true;
  for (Node& child : sheet.children()) {
    auto* stream = dynamic_cast<Stream*>(&child);
    if (stream == nullptr) continue;
    const std::string why = outletbounds::refusedBeyondBounds(*stream);
    if (why.empty()) continue;
    stream->calculateX(stream->representation());
    stream->setError(why);
    sheet.setError("stream " + stream->tag() + ": " + why);
    within = false;
  }
  return within;
}

// Whether every torn copy holds a state a Newton solve can start from: a finite
// temperature, pressure and molar enthalpy, and no refusal of its own flash.
template <class Cuts>
bool tornStatesUsable(const Cuts& cuts) {
  for (const auto& entry : cuts) {
    const Stream* copy = entry.second->in();
    const auto* props = dynamic_cast<const Phase::MassMolarProperties*>(copy->Tphase);
    if (!std::isfinite(copy->T.toDouble()) || !std::isfinite(copy->P.toDouble()) ||
        (props != nullptr && !std::isfinite(props->H.toDouble())) || !copy->errors.value.empty())
      return false;
  }
  return true;
}

// The first child that recorded an error: streams are judged by what they feed, terminators
// never fail. Between passes nested flowsheets are judged by what they feed too, and every
// other child counts. At the end of a solve a nested flowsheet counts by its
// own error or, where it has none, by the first of its children that failed (its units are
// evaluated within this sheet's solve, and their errors stay on them); options (a column's
// ratings, which judge the state the solve reached and feed nothing back) do not count.
const Model* failedChild(FlowSheet& sheet, bool betweenPasses) {
  for (Node& child : sheet.children()) {
    if (dynamic_cast<Stream*>(&child) != nullptr) continue;
    if (auto* nested = dynamic_cast<FlowSheet*>(&child)) {
      if (betweenPasses) continue;
      if (!nested->errors.value.empty()) return nested;
      if (const Model* inner = failedChild(*nested, false)) return inner;
      continue;
    }
    const auto* unit = dynamic_cast<const Model*>(&child);
    if (unit == nullptr || unit->errors.value.empty()) continue;
    if (betweenPasses || unit->category() != Orvan::Utility::Category::option) return unit;
  }
  return nullptr;
}

// Whether a stream holds a new stream's composition: equal fractions of every component of
// the list, which no user gives as an estimate of a loop's gas.
bool holdsEqualShares(const Phase::MassMolarProperties& total) {
  if (NCOMPONENTS < 2) return false;
  const double first = total.x[0].toDouble();
  if (!(first > 0.0)) return false;
  for (int i = 1; i < NCOMPONENTS; ++i)
    if (total.x[static_cast<std::size_t>(i)].toDouble() != first) return false;
  return true;
}

// Whether a stream's state as it holds it is refused by its own flash at its pressure and
// temperature, tried on a copy of it.
bool refusedAsItIs(const Stream& stream) {
  std::unique_ptr<Node> node = stream.clone();
  auto* trial = dynamic_cast<Stream*>(node.get());
  if (trial == nullptr) return false;
  try {
    trial->errors.value.clear();
    trial->setFlash(Orvan::Utility::FlashMode::PT);
    trial->go(Calculatable::sequential, 0);
  } catch (Error&) {
    return true;
  }
  return !trial->errors.value.empty();
}

// The composition a sheet's feeds bring together: their component flows summed, or where
// they all carry no flow (stopped), their fractions, each feed's weighing the same. False
// where a feed's flow is not a number or below zero, or no feed has a composition.
bool feedsMixture(FlowSheet& sheet, std::vector<double>& mixture, bool& someNotFed) {
  std::vector<double> flows(static_cast<std::size_t>(NCOMPONENTS), 0.0);
  std::vector<double> fractions(static_cast<std::size_t>(NCOMPONENTS), 0.0);
  double total = 0.0, shares = 0.0;
  for (Node& child : sheet.children()) {
    auto* feed = dynamic_cast<Stream*>(&child);
    if (feed == nullptr || feed->fromTAG.value != "source" || !feed->cutsource.value.empty())
      continue;
    const auto* t = dynamic_cast<const Phase::MassMolarProperties*>(feed->Tphase);
    for (int j = 0; j < NCOMPONENTS; ++j) {
      const std::size_t k = static_cast<std::size_t>(j);
      const double n = feed->Tphase->flow(j).toDouble();
      if (!std::isfinite(n) || n < 0.0) return false;
      flows[k] += n;
      total += n;
      const double x = t != nullptr ? t->x[k].toDouble() : 0.0;
      if (std::isfinite(x) && x > 0.0) {
        fractions[k] += x;
        shares += x;
      }
    }
  }
  if (!(total > 0.0)) {
    if (!(shares > 0.0)) return false;
    flows = fractions;
    total = shares;
  }
  someNotFed = std::any_of(flows.begin(), flows.end(), [](double n) { return !(n > 0.0); });
  mixture.resize(flows.size());
  for (std::size_t k = 0; k < flows.size(); ++k) mixture[k] = flows[k] / total;
  return true;
}

// A torn copy takes a composition, keeping its flow, pressure and temperature, and a flash
// state at it. A flash that fails leaves the copy at that composition, its pressure and
// temperature.
void copyTakesMixture(const FlowSheet& sheet, Stream& copy, Phase::MassMolarProperties& c,
                      const std::vector<double>& mixture) {
  for (int i = 0; i < NCOMPONENTS; ++i)
    c.x[static_cast<std::size_t>(i)] = Value(mixture[static_cast<std::size_t>(i)]);
  try {
    copy.setFlash(Orvan::Utility::FlashMode::PT);
    copy.estimate(copy.P, copy.T);
    const int code = copy.solveFlash(false, false);
    copy.calculateX(copy.representation());
    ORVAN_LOG_IF_AS(goSignature, sheet.logs(4), 4,
                    "torn copy " << copy.tag() << " without an estimate flashed at its sheet's "
                                 << "feeds' mixture: " << code);
  } catch (Error& e) {
    ORVAN_LOG_IF_AS(goSignature, sheet.logs(4), 4,
                    "torn copy " << copy.tag() << " without an estimate not flashed: "
                                 << e.message());
  }
}

// A torn copy never given an estimate holds a new stream's equal fractions of every
// component, a mixture no loop carries where some component comes in no feed: the loop
// loses it only as fast as its purge takes it, and while it is there the units work on
// fluids of another kind. A fifth of water in a natural gas loop held its drum at 185 K and
// 30 bar on a split of the gas beside a trace of water-rich liquid (three phases, where the
// stream holds two) for some 40 passes, and the sheet's Newton solve from passes stopped
// there ran to its iteration limit. Where its own flash refuses that state (18 GERG-2004
// components split into three phases at its 1 atm and 298.15 K, and the passes never left
// it) the copy cannot start there either. In both cases the copy takes, before its sheet's
// first pass, the composition the sheet's feeds bring together (feedsMixture): the loop
// stopped feeds fed carries that mixture, now none of it. A sheet without a feed of known
// composition leaves it as it is.
template <class Cuts>
void unestimatedCopiesTakeTheFeeds(FlowSheet& sheet, const Cuts& cuts) {
  std::vector<double> mixture;
  bool someNotFed = false;
  if (!feedsMixture(sheet, mixture, someNotFed)) return;
  for (const auto& entry : cuts) {
    Stream* copy = entry.second->in();
    auto* c = dynamic_cast<Phase::MassMolarProperties*>(copy->Tphase);
    if (c == nullptr || !holdsEqualShares(*c) || !(someNotFed || refusedAsItIs(*copy))) continue;
    copyTakesMixture(sheet, *copy, *c, mixture);
  }
}

// A loop whose torn copy and original both carry no flow holds no mixture of its own: its
// units without flow hand on the torn copy's fractions around it, so the loop would keep
// whatever the copy held when it last flowed (a train's dry gas after a calculation that
// flowed, a new stream's equal shares in a fresh sheet). Such a copy takes what its
// sheet's feeds bring together (feedsMixture), before the empty units are calculated: the
// loop carries that mixture in an edited sheet and a fresh one alike, and the copy takes
// it back from its original with a flash. Where the original's units have flow upstream (a recycle closed),
// they give it its state and the copy takes that.
template <class Cuts>
void emptyLoopsTakeTheFeeds(FlowSheet& sheet, const Cuts& cuts) {
  std::vector<double> mixture;
  bool someNotFed = false;
  if (!feedsMixture(sheet, mixture, someNotFed)) return;
  for (const auto& entry : cuts) {
    Stream* copy = entry.second->in();
    const Stream* original = entry.second->out();
    auto* c = dynamic_cast<Phase::MassMolarProperties*>(copy->Tphase);
    if (c == nullptr || !(std::fabs(c->ndot.toDouble()) <= Stream::minFlow_) ||
        !(std::fabs(original->Tphase->totalFlow().toDouble()) <= Stream::minFlow_))
      continue;
    for (int i = 0; i < NCOMPONENTS; ++i)
      c->x[static_cast<std::size_t>(i)] = Value(mixture[static_cast<std::size_t>(i)]);
  }
}

// The unknowns of a torn copy in a sheet's Newton system: its molar enthalpy (-1 where it
// has none) and its component flows, each with its residual's weight.
struct TornCopy {
  Stream* copy = nullptr;
  int h = -1;
  std::vector<int> flows;
  std::vector<double> weights;
};

// The end of a converged Newton solve can hold a torn copy's component flow below zero, the
// rounding of its steps where that component's flow in the loop goes to none (methane burnt
// in full left -1e-29 ... -3.7e-26 kmol/s), a composition no flash takes. The solver cannot
// tell such a flow from zero where it lies within TOLF over its residual's weight: each is
// set to exactly zero and the system evaluated there once more, as the solver ends its own
// solve. That end is kept where every residual still meets TOLF or lies within what the
// solver accepted at its own end; otherwise the solver's end is evaluated again and stands.
// The steps run as the solver makes them: a converged end with no flow below zero costs a
// pass over the copies' flows. A flow below zero beyond rounding is no answer: its copy is
// returned (null where there is none).
Stream* tornFlowsOnTheirBound(const FlowSheet& sheet, SolverNleRecipes& solver,
                              const std::vector<TornCopy>& copies) {
  const int n = solver.size();
  double* x = solver.x_;
  bool rounding = false;
  for (const TornCopy& t : copies)
    for (std::size_t m = 0; m < t.flows.size(); ++m) {
      const double flow = x[t.flows[m]];
      if (!(flow < 0.0)) continue;
      // A residual without weight admits nothing.
      const double admitted = t.weights[m] > 0.0 ? solver.TOLF() / t.weights[m] : 0.0;
      if (flow < -admitted) return t.copy;
      rounding = true;
    }
  if (!rounding) return nullptr;
  const std::vector<double> end(x, x + n), atEnd(solver.F_, solver.F_ + n);
  ObjectiveNleInterface& system = solver.objective();
  // The solver's own last evaluation and unscaling, at the unscaled point given.
  auto evaluateAt = [&](const std::vector<double>& point) {
    std::copy(point.begin(), point.end(), x);
    system.scalex(x);
    solver.calculateF();
    system.unscaleSolution(x);
  };
  std::vector<double> bound(end);
  for (const TornCopy& t : copies)
    for (int k : t.flows)
      if (bound[k] < 0.0) bound[k] = 0.0;
  bool met = true;
  try {
    evaluateAt(bound);
    for (int i = 0; i < n && met; ++i) {
      const double r = std::fabs(solver.F_[i]);
      met = std::isfinite(r) && (r < solver.TOLF() || r <= std::fabs(atEnd[i]));
    }
  } catch (Error& e) {
    ORVAN_LOG_IF_AS(goSignature, sheet.logs(3), 3,
                    "torn flows on their bound not evaluated: " << e.message());
    met = false;
  }
  ORVAN_LOG_IF_AS(goSignature, sheet.logs(3), 3,
                  "torn flows below zero by rounding set to zero: "
                      << (met ? "kept" : "the tolerance missed there, the solver's end stands"));
  if (!met) evaluateAt(end);
  return nullptr;
}

// Sets a flag for as long as it lives (the sequential passes that start a simultaneous
// solve, the attempts of a simultaneous calculation), however they end.
class FlagWhile {
public:
  explicit FlagWhile(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagWhile() { flag_ = false; }
  FlagWhile(const FlagWhile&) = delete;
  FlagWhile& operator=(const FlagWhile&) = delete;

private:
  bool& flag_;
};
}  // namespace
#define GO_LOG(level, expression) ORVAN_LOG_AS(goSignature, level, expression)

namespace {
// A stream's flash solver held to the sheet's row tolerance for as long as it lives, its own
// tolerance back however the flash ends.
class RowToleranceWhile {
public:
  explicit RowToleranceWhile(Stream& stream)
      : solver_(dynamic_cast<SolverNleRecipes*>(stream.solver())) {
    if (solver_ == nullptr) return;
    tolf_ = solver_->TOLF();
    solver_->setTolerances(solver_->ALF(), solver_->TOLX(), rowTolerance, solver_->TOLMIN());
  }
  ~RowToleranceWhile() {
    if (solver_ != nullptr)
      solver_->setTolerances(solver_->ALF(), solver_->TOLX(), tolf_, solver_->TOLMIN());
  }
  RowToleranceWhile(const RowToleranceWhile&) = delete;
  RowToleranceWhile& operator=(const RowToleranceWhile&) = delete;

private:
  SolverNleRecipes* solver_;
  double tolf_ = 0.0;
};

// A stream without flow flashed at its mixture, pressure and temperature, from its estimate
// there, to the row tolerance of the sheet's solve: a state that meets its flash rows. Met to
// the flash's own tolerance only, they hold the solve short of its own (a fresh sheet's
// recycle closed behind a cooler left the cooler's outlet 1.1e-10 off its split, and the
// solve ended "converged to a local minimum" without moving). A
// flash that fails leaves the stream where it ended, and the solve meets its rows or fails as
// it would have.
void flashWithoutFlow(const FlowSheet& sheet, Stream& stream) {
  try {
    stream.estimate(stream.P, stream.T);
    int code = 0;
    {
      const RowToleranceWhile tight(stream);
      code = stream.solveFlash(false, false);
    }
    stream.calculateX(stream.representation());
    ORVAN_LOG_IF_AS(goSignature, sheet.logs(4), 4,
                    "stream " << stream.tag() << " without flow flashed at its mixture: " << code);
  } catch (Error& e) {
    ORVAN_LOG_IF_AS(goSignature, sheet.logs(4), 4,
                    "stream " << stream.tag() << " without flow not flashed: " << e.message());
  }
}

// The streams the sheet's Newton solve takes in that hold no flow and whose flash rows the
// state they were left at does not meet (an outlet a unit left unflashed at a fresh stream's
// defaults: equal K-values, densities of 1e-6) take a flash state first. Their rows do not
// depend on the flows the solve moves, and the solve cannot reduce them by moving anything
// else: from there it ends on a plateau. A stream whose rows hold (a converged earlier state)
// is left as it is.
void flashStreamsWithoutFlow(FlowSheet& sheet) {
  std::vector<Stream*> streams;
  streamsSolvedBy(sheet, streams);
  std::vector<Value> rows;
  for (Stream* stream : streams) {
    if (!(std::fabs(stream->Tphase->totalFlow().toDouble()) <= Stream::minFlow_)) continue;
    ObjectiveNleAd* flash = stream->objectiveFunction();
    if (flash == nullptr) continue;
    rows.assign(flash->size(), Value(0.0));
    flash->calculateResiduals(rows, 0);
    const bool met = std::all_of(rows.begin(), rows.end(), [](const Value& r) {
      return std::fabs(r.toDouble()) <= rowTolerance;
    });
    if (!met) flashWithoutFlow(sheet, *stream);
  }
}

// A Newton solve that empties a loop ends wherever its streams without flow stood: their
// rows hold at any state, so each keeps what the calculations before left it (a compressor's
// outlet the last gas that flowed at its last discharge temperature, where a fresh loop's
// holds its inlets' mixture). The units whose outlets all carry no flow are calculated once,
// in the sheet's order, as a pass calculates them: each empty stream takes the state its
// unit decides from its inlets. The tag and first error of the first unit that fails there;
// empty where none does.
std::string emptyUnitsCalculated(FlowSheet& sheet, int level) {
  const TaskGraph& graph = sheet.taskGraph();
  for (const TaskList& tasks : graph.processorTasks())
    for (auto position = tasks.constbegin(); position != tasks.constend(); ++position) {
      auto* unit =
          dynamic_cast<Connectivity*>(static_cast<Node*>(graph.adjacencyList()[*position]));
      // The source's outlets are the feeds, which the user gives, and the torn copies, which
      // the solve's end gives: calculated without flow, a copy balanced on its flows alone
      // forgets its composition for a new phase's equal shares.
      if (unit == nullptr || unit->outlets.empty() || dynamic_cast<Terminator*>(unit) != nullptr)
        continue;
      const bool empty = std::all_of(unit->outlets.begin(), unit->outlets.end(), [](EdgeBase* e) {
        const auto* out = dynamic_cast<const Stream*>(static_cast<Node*>(e));
        return out != nullptr && std::fabs(out->Tphase->totalFlow().toDouble()) <= Stream::minFlow_;
      });
      if (!empty) continue;
      try {
        unit->go(Calculatable::sequential, level + 1);
      } catch (Error& e) {
        return unit->fullTag() + " failed without flow: " + e.message();
      }
      if (!unit->errors.value.empty() && unit->category() != Orvan::Utility::Category::option)
        return unit->fullTag() + " failed without flow: " + unit->errors.value.front();
    }
  return {};
}

// The molar properties of a torn copy that holds no flow and of its original; none where the
// copy flows or either stream has no molar properties.
std::pair<Phase::MassMolarProperties*, const Phase::MassMolarProperties*> emptyCopy(
    Stream& copy, const Stream& original) {
  auto* c = dynamic_cast<Phase::MassMolarProperties*>(copy.Tphase);
  const auto* o = dynamic_cast<const Phase::MassMolarProperties*>(original.Tphase);
  if (c == nullptr || o == nullptr || !(std::fabs(c->ndot.toDouble()) <= Stream::minFlow_))
    return {nullptr, nullptr};
  return {c, o};
}
}  // namespace

// A torn copy without flow (none, or the rounding a Newton solve leaves of none) holds no
// composition of its own: it takes its original's, no flow at all, and a flash state at that
// mixture that meets its pressure and enthalpy. Left at a fresh stream's default (equal
// fractions), or at flows of 1e-32 whose ratios are noise, the first Newton step to a flow
// met flash residuals of order one and the line search shrank the step to nothing.
void FlowSheet::emptyCopiesTakeTheirOriginals_(bool theirEnthalpy) {
  for (const auto& entry : cuts_) {
    Stream* copy = entry.second->in();
    Stream* original = entry.second->out();
    const auto [c, o] = emptyCopy(*copy, *original);
    if (c == nullptr || !std::isfinite(original->T.toDouble())) continue;
    // The original's rows without flow hold at any split: the solve leaves it at the split it
    // held when it last flowed (a recycle closed behind a cooler kept the cooler's outlet
    // enthalpy 2.7e-5 off a fresh sheet's), where the passes give it the flash of its mixture.
    if (std::fabs(o->ndot.toDouble()) <= Stream::minFlow_) flashWithoutFlow(*this, *original);
    c->ndot = Value(0.0, "kmol/s");
    for (int i = 0; i < NCOMPONENTS; ++i) c->x[i] = Value(o->x[i].toDouble());
    copy->T = Value(original->T.toDouble(), "K");
    // At a Newton solve's end its enthalpy too, flashed on it as its cut flashes it: the
    // solve leaves a copy without flow at whatever enthalpy it last held, and one that kept
    // another mixture's came out at 1500 K for its original's 310 K. After passes the cut
    // has just given it its original's enthalpy and flashed it.
    // Its own flash mode, which the user gave, it takes back at the state found.
    const std::string mode = copy->flashoption.value;
    if (theirEnthalpy) {
      if (std::isfinite(o->H.toDouble())) c->H = Value(o->H.toDouble(), c->H.packedUnit());
      copy->setFlash(Orvan::Utility::FlashMode::PH);
    }
    // A flash that fails leaves the copy at its original's mixture and temperature.
    flashWithoutFlow(*this, *copy);
    if (theirEnthalpy)
      copy->setFlash(Orvan::Utility::from_string<Orvan::Utility::FlashMode>(mode));
  }
}

void FlowSheet::calculate(int level) {
  if (!supportsSimultaneous()) {
    go(Calculatable::sequential, level);
    return;
  }
  solveSimultaneously_(level, NITER.value == -1);
}

void FlowSheet::solveSimultaneously_(int level, bool fromPasses) {
  // Its lines are calculate's, whichever of calculate and go asked for it.
  static const char* const calculateSignature = "virtual void FlowSheet::calculate(int)";
  // The Newton solve starts from the last calculation's state (a later calculation), else
  // from the planned sequential passes; where it fails, from the passes continued to ten
  // times as many. A solve from the last state can fail where one from the passes converges
  // (a feed gone to zero flow and back, a drum taken far below the dew point of a loop's
  // gas); passes stopped far from the solution leave a torn stream whose flows the whole
  // Newton step changes several-fold, and the torn molar enthalpy, linear in the step, then
  // lies far from that of the new flows.
  const FlagWhile attempts(d_->attempting_);
  for (int attempt = fromPasses ? 1 : 0; attempt < 3; ++attempt) {
    if (attempt > 0) {
      const int planned = d_->minSequential_;
      if (attempt == 2) d_->minSequential_ = 10 * std::max(sequential(), planned);
      ORVAN_LOG_AS(calculateSignature, 1, "Starting sequential pre-computation");
      try {
        const FlagWhile prePass(d_->prePass_);
        go(Calculatable::sequential, level);
      } catch (...) {
        d_->minSequential_ = planned;
        throw;
      }
      d_->minSequential_ = planned;
      ORVAN_LOG_AS(calculateSignature, 1, "Switch to simultaneous computation");
    }
    go(Calculatable::simultaneous, level);
    // Retried on the failures the solve records, whatever their code.
    if (!d_->simultaneousFailed_) break;
  }
}

void FlowSheet::go(Calculatable::SolutionMode mode, int level) {
  static const char* const function = "virtual void FlowSheet::go(Calculatable::SolutionMode, int)";
  try {
    ORVAN_LOG(3, "Entered with solutionMode = " << static_cast<int>(mode) << " level = " << level);
    if (children().size() <= 2) {
      setError("flowsheet contains no unis, bypassing");
      return;
    }
    if (mode == Calculatable::automatic)
      mode = supportsSimultaneous() ? Calculatable::simultaneous : Calculatable::sequential;
    // A simultaneous calculation asked for by its caller is one calculation, as calculate
    // makes it: from the last state where the torn streams hold a usable one, and where the
    // Newton solve fails, from the passes.
    if (mode == Calculatable::simultaneous && !d_->attempting_ && !d_->prePass_ &&
        supportsSimultaneous()) {
      solveSimultaneously_(level,
                           !cuts_.empty() && (NITER.value == -1 || !tornStatesUsable(cuts_)));
      return;
    }
    // The torn streams of a sheet never calculated hold no state a Newton solve can start
    // from, nor do those a failed solve left without a state (a temperature, pressure or
    // enthalpy that is not a number, a state their own flash refused): the sequential
    // passes give them one first, as calculate does.
    if (mode == Calculatable::simultaneous && (NITER.value == -1 || !tornStatesUsable(cuts_)) &&
        !cuts_.empty() && !d_->prePass_ && supportsSimultaneous()) {
      ORVAN_LOG(1, "Starting sequential pre-computation");
      const FlagWhile prePass(d_->prePass_);
      go(Calculatable::sequential, level);
    }
    if (!d_->taskGraph_->scheduled())
      d_->taskGraph_->doSchedule(level, 1, dynamic_cast<Node*>(root()));
    setup_of();
    my_cast<Model*>(&at("sink"), function)->setPristine();
    const int limit = std::max(sequential(), d_->minSequential_);
    const bool nested = root() != static_cast<Persistent*>(static_cast<Node*>(this));
    if (nested) d_->copyInlets();
    switch (mode) {
      case Calculatable::simultaneous: simultaneous_(level); break;
      case Calculatable::onePass:
        ORVAN_LOG(4, "Calculating one pass with level = " << level);
        pre(Calculatable::onePass, level);
        d_->taskGraph_->singlePass(Calculatable::onePass, level);
        post(Calculatable::onePass, level);
        break;
      case Calculatable::sequential: sequentialLoop_(limit, level); break;
      default:
        throw ErrorSmartEnum(function, "Solution mode", std::to_string(static_cast<int>(mode)));
    }
    if (nested)
      d_->copyOutlets();
    else
      fillRootBalance(*this);
    setCalculated();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void FlowSheet::simultaneous_(int level) {
  static const char* const function = "virtual void FlowSheet::go(Calculatable::SolutionMode, int)";
  if (!supportsSimultaneous()) throw ErrorRunTime(function, "Simultaneous mode not supported");
  GO_LOG(4, "Calculating simultaneously flowsheet with level = " << level);
  SolverNleRecipesAutomatic& solver = d_->solver_;
  solver.setVerbosity(1);
  solver.resize(static_cast<int>(size()));
  // The solve starts from numbers without an earlier solve's derivatives: one that none of
  // its evaluations writes enters its Jacobian with what it holds. Inside an enclosing solve
  // they are that solve's slopes and stay.
  if (BaseActive::context() == 0) numbersasnew::dropDerivatives(*this);
  flashStreamsWithoutFlow(*this);
  // Flashed again to the rows' tolerance, an original without flow moves its molar enthalpy
  // by its flash's own tolerance (the cooler's outlet by 2e-6 J/kmol): its torn copy without
  // flow holds nothing but that enthalpy and takes it again, as a pass gives it. Left
  // behind, the copy's enthalpy row starts above the tolerance, and the one step that meets
  // it moves the original's flash rows, which are at their rounding there, off theirs.
  for (const auto& entry : cuts_) {
    Stream* copy = entry.second->in();
    const auto [c, o] = emptyCopy(*copy, *entry.second->out());
    if (c == nullptr || !(std::fabs(o->ndot.toDouble()) <= Stream::minFlow_)) continue;
    const double h = o->H.toDouble();
    if (!std::isfinite(h) || c->H.toDouble() == h) continue;
    c->H = Value(h, c->H.packedUnit());
    flashWithoutFlow(*this, *copy);
  }
  takeFlashScalers(*this);
  init(solver.x_);
  solver.setMaximumIterations(maximumIterations());
  solver.setTolerances(0, 0, rowTolerance, 0);
  // A torn stream's molar enthalpy is its enthalpy flow over its flow: its residual, whose
  // weight is fixed per J/kmol, keeps a second-order remainder of any step that changes the
  // flows or the temperatures much, and f rises on a step that brought the loop closer.
  solver.setContractingSteps(true);
  // The same remainder makes the straight step's torn enthalpy that of the old flows: the
  // loop carries enthalpy flows, nearly linear in the torn flows and enthalpy flow, so the
  // trials move the torn copy's enthalpy flow n H along the step and its molar enthalpy
  // follows the trial's flows, H = H0 + lambda dH n0 / n (the same tangent as the step).
  std::vector<TornCopy> copies, torn;
  for (auto& entry : cuts_) {
    TornCopy t;
    t.copy = entry.second->in();
    const auto* props = dynamic_cast<const Phase::MassMolarProperties*>(t.copy->Tphase);
    int k = 0;
    for (const Assignment* a : ass_) {
      if (props != nullptr && a->LHSP == &props->H) t.h = k;
      for (int j = 0; j < NCOMPONENTS; ++j)
        if (a->LHSP == &t.copy->Tphase->flow(j)) {
          t.flows.push_back(k);
          t.weights.push_back(std::fabs(a->scale.toDouble()));
        }
      ++k;
    }
    if (t.h >= 0 && t.flows.size() == static_cast<std::size_t>(NCOMPONENTS)) torn.push_back(t);
    copies.push_back(std::move(t));
  }
  solver.setTrialPath([torn](const double* xold, const double* p, double lambda, double* x) {
    for (const TornCopy& t : torn) {
      double n0 = 0.0, n = 0.0;
      for (int k : t.flows) {
        n0 += xold[k];
        n += x[k];
      }
      // A trial that empties the loop (its flows below half the old ones) would multiply
      // the step by n0 / n without bound: it takes the plain step.
      if (n0 > 0.0 && n >= 0.5 * n0) x[t.h] = xold[t.h] + lambda * p[t.h] * (n0 / n);
    }
  });
  // An end some stream's own flash does not confirm is no answer: the solve continues once
  // from the streams' own flashes; where it ends off them again, it has failed.
  for (int round = 0; round < 2; ++round) {
    if (round > 0) {
      takeFlashScalers(*this);
      init(solver.x_);
    }
    const int code = size() > 0 ? solver.solve() : 0;
    // Converged means every residual met its tolerance or its rounding: a doubtful end left
    // them short of that, however small they look, and is as much a failure as any other.
    if (code != 0) setError(solver.message(code));
    const bool far = size() > 0 && solver.nonConverged();
    if (far) setError("simultaneous convergence failure;");
    d_->simultaneousFailed_ = code != 0 || far;
    if (!d_->simultaneousFailed_)
      if (Stream* negative = tornFlowsOnTheirBound(*this, solver, copies)) {
        negative->setError("negative material flow");
        setError("stream " + negative->tag() + ": negative material flow");
        d_->simultaneousFailed_ = true;
      }
    NITER = size() > 0 ? solver.iterations_ : 0;
    // A unit that recorded an error at the last evaluation (an input it refuses, a solve of
    // its own that failed) wrote no residuals or wrong ones: the system looks solved without
    // them, and the sheet has no solution. The torn copies then hold what the failed unit's
    // products held, no state a pass made: each records that, and the next simultaneous
    // solve starts from the passes, as a fresh sheet's does.
    if (const Model* failed = failedChild(*this, false)) {
      const std::string why = failed->fullTag() + " failed: " + failed->errors.value.front();
      setError("flowsheet simultaneous convergence failure: " + why);
      for (auto& entry : cuts_) entry.second->in()->setError("state of a failed solve: " + why);
      d_->simultaneousFailed_ = true;
    }
    if (!d_->simultaneousFailed_ && !streamsWithinBounds(*this)) d_->simultaneousFailed_ = true;
    if (d_->simultaneousFailed_) return;
    bool refused = false;
    const std::string why = unconfirmedStream(*this, level, refused);
    if (why.empty()) {
      emptyCopiesTakeTheirOriginals_(true);
      // Inside an enclosing solve a pass would write numbers the enclosing Jacobian reads:
      // that solve's own end calculates its empty units, this sheet among them.
      std::string failed;
      if (BaseActive::context() == 0) {
        emptyLoopsTakeTheFeeds(*this, cuts_);
        failed = emptyUnitsCalculated(*this, level);
      }
      if (!failed.empty()) {
        setError("flowsheet simultaneous convergence failure: " + failed);
        d_->simultaneousFailed_ = true;
        return;
      }
      // The originals their units just gave a state hand it on to their torn copies.
      emptyCopiesTakeTheirOriginals_(true);
      return;
    }
    GO_LOG(1, why);
    if (round > 0 || refused) {
      setError("flowsheet simultaneous convergence failure: " + why);
      d_->simultaneousFailed_ = true;
      return;
    }
  }
}

void FlowSheet::sequentialLoop_(int limit, int level) {
  GO_LOG(4, "Calculating sequentially flowsheet with maximum iterations = " << limit << " level = "
                                                                            << level);
  int iter = 0;
  int c = 0;
  // The unit that recorded an error in each of the last `failing` passes.
  std::string failingUnit;
  int failing = 0;
  bool unitFails = false;
  const bool first = NITER.value == -1;
  // The first pass is measured against a new sheet's error, whatever the last calculation
  // left stored: a count of that calculation's passes is no part of this one.
  double previous = newSheetError;
  while (iter < limit) {
    resetErrors();
    pre(Calculatable::sequential, level);
    if (first && iter == 0) unestimatedCopiesTakeTheFeeds(*this, cuts_);
    d_->taskGraph_->singlePass(Calculatable::sequential, level);
    post(Calculatable::sequential, level);
    // A unit that fails on every pass feeds the loop what its failure left: the passes
    // cycle without end, and their error can fall now and then and hide it.
    const Model* failed = failedUnit_();
    if (failed == nullptr) {
      failing = 0;
    } else if (failed->tag() == failingUnit) {
      ++failing;
    } else {
      failingUnit = failed->tag();
      failing = 1;
    }
    if (failing == failingPasses) {
      setError("flowsheet sequential convergence failure: " + failingUnit +
               " failed on each of the last " + std::to_string(failingPasses) +
               " passes: " + failed->errors.value.front());
      unitFails = true;
      break;
    }
    auto it = ass_.begin();
    makeSequentialAssembly(it);
    if (iter <= 9 || cutMethod_ == Orvan::Utility::CutsSolution::direct)
      directstep();
    else
      wegsteinstep();
    seqErr = Value(deltaseq());
    GO_LOG(1, std::string(level + 1 > 0 ? static_cast<std::size_t>(level + 1) : 0, '=')
                  << " Iter = " << iter << " Error = " << seqErr.toDouble());
    if (seqErr.toDouble() < seqTol.toDouble()) break;
    if (std::fabs(seqErr.toDouble() / previous) > 0.99) {
      if (++c == 11) break;
    } else {
      c = 0;
    }
    previous = seqErr.toDouble();
    if (std::isnan(seqErr.toDouble())) break;
    ++iter;
  }
  NITER = iter;
  if (unitFails) return;
  // A unit that refuses its input leaves its products as they were, and the torn streams
  // can meet the tolerance with it: passes whose last one had a unit fail are no solution.
  if (const Model* failed = failedChild(*this, false))
    setError("flowsheet sequential convergence failure: " + failed->fullTag() +
             " failed on the last pass: " + failed->errors.value.front());
  // The last step moved every torn copy's pressure, enthalpy and flows to what the last pass
  // computed, after that pass: a converged loop flashes the copies once more, so that their
  // totals and phases are those of the state they now hold. The pre-pass leaves them to the
  // Newton solve, which evaluates them anyway.
  if (seqErr.toDouble() < seqTol.toDouble() && !d_->prePass_)
    for (auto& [torn, cut] : cuts_) cut->in()->go(Calculatable::sequential, level + 1);
  emptyCopiesTakeTheirOriginals_(false);
  // The pre-pass only starts the simultaneous solve: its planned passes end it, and the
  // simultaneous solve has the last word.
  if (NITER.value >= limit && d_->prePass_)
    GO_LOG(3, "Sequential pre-computation done after " << limit << " passes");
  else if (NITER.value >= limit)
    setError("flowsheet sequential convergence failure: maximum iterations reached;");
  if (c == 11) setError("flowsheet sequential convergence failure: non decreasing residues;");
  if (std::isnan(seqErr.toDouble()))
    setError("flowsheet sequential convergence failure: NaN residue;");
}

const Model* FlowSheet::failedUnit_() { return failedChild(*this, true); }

void FlowSheet::makeSequentialAssembly(std::list<Assignment*>::iterator& it) {
  static const char* const function =
      "void FlowSheet::makeSequentialAssembly(std::__cxx11::list<Assignment*>::iterator&)";
  try {
    ORVAN_LOG(3, "Entered with " << id() << " and " << cuts_.size() << " cuts.");
    int index = 0;
    for (auto& [torn, cut] : cuts_) {
      Stream* in = cut->in();
      Stream* out = cut->out();
      ORVAN_LOG(4, "Processing cut (" << in->tag() << ", " << out->tag() << ")");
      if (in->representation() != out->representation())
        throw ErrorRunTime(
            function, "cut.second->in()->representation() == cut.second->out()->representation()");
      auto* inProps = dynamic_cast<Phase::MassMolarProperties*>(in->Tphase);
      auto* outProps = dynamic_cast<Phase::MassMolarProperties*>(out->Tphase);
      if (inProps != nullptr && outProps == nullptr)
        throw ErrorRunTime(function, "out_Tphase_MNP != nullptr");
      if (inProps == nullptr && outProps != nullptr)
        throw ErrorRunTime(function, "out_Tphase_MNP == nullptr");
      // Relative to an atmosphere: in Pa one unit in the last place of a process pressure
      // (1.5e-11 at 1e5 Pa) exceeds the tolerance, and that noise outweighed what a Newton
      // step gains on the other residuals near the solution.
      makeAssignment(it, in->P, out->P, "Pressure for stream " + in->tag(), "cut.second->out()->P",
                     index, Orvan::Utility::ScalingMode::log, 1.0, p0, Value(1.0 / p0));
      if (inProps != nullptr)
        makeAssignment(it, inProps->H, outProps->H, "Enthalpy for stream " + in->fullTag(),
                       "out_Tphase_MNP->H", index, Orvan::Utility::ScalingMode::noscaling, 1.0,
                       10.0, Value(1e-5));
      ComponentListInterface& list = componentList(function);
      for (int j = 0; j < NCOMPONENTS; ++j)
        makeAssignment(it, in->Tphase->flow(j), out->Tphase->flow(j),
                       "Flow for component " + list.name(j) + " in stream " + in->fullTag(),
                       tornFlowDescription, j, Orvan::Utility::ScalingMode::noscaling, 0.0, 1.0,
                       One);
      ++index;
    }
    makeUserEquations(it);
    const std::size_t n = ass_.size();
    if (enableAssignment.size() == n) {
      for (std::size_t k = 0; k < n; ++k)
        ORVAN_LOG(4, "enableAssignment[" << k << "] = " << enableAssignment.value[k]);
    } else {
      ORVAN_LOG(4, "Initializing enableAssignment vector with enableAssignment.size = "
                       << enableAssignment.size() << " and ass_.size = " << n);
      while (enableAssignment.size() < n) enableAssignment.value.push_back(1);
    }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void FlowSheet::setup_of() {
  static const char* const function = "virtual void FlowSheet::setup_of()";
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    if (setupDone_) return;
    auto it = ass_.end();
    makeSequentialAssembly(it);
    ORVAN_LOG(3, "Gather unknowns and residuals based on Assignments");
    std::size_t i = 0;
    for (Assignment* a : ass_) ObjectiveNleAd::addUnknown(a->LHSP, *scalers_[i++], a->tag);
    d_->nEquations_ = static_cast<int>(ass_.size());
    ORVAN_LOG(3, "Pick up objective functions in blocks and feed streams");
    d_->nObjectives_ = 0;
    const bool topLevel = root() == static_cast<Persistent*>(static_cast<Node*>(this));
    for (Node& child : children()) {
      ORVAN_LOG(4, "Examining object " << child.tag());
      if (auto* stream = dynamic_cast<Stream*>(&child)) {
        if (stream->fromTAG.value != "source") continue;
        ObjectiveNleAd* o = stream->objectiveFunction();
        if (o == nullptr) continue;
        if (topLevel) {
          ORVAN_LOG(4, "not inside flowsheet-in-flowsheet, hence include Flash of");
        } else if (!stream->cutsource.value.empty()) {
          ORVAN_LOG(4, "inside flowsheet-in-flowsheet but cut stream, hence include Flash of");
        } else {
          continue;
        }
        ORVAN_LOG(4, "stream " << child.tag() << " has " << o->size() << " unknowns");
        d_->include(o);
        continue;
      }
      auto* model = dynamic_cast<Model*>(&child);
      if (model == nullptr) continue;
      // A nested flowsheet that is solved sequentially only cannot take its equations into
      // a Newton system (its passes overwrite its own torn streams); it stays a block that
      // calculateResidualsLocal solves on its own at every evaluation.
      if (auto* nested = dynamic_cast<FlowSheet*>(model);
          nested != nullptr && !nested->supportsSimultaneous()) {
        ORVAN_LOG(4, child.type() << " " << child.tag()
                                  << " is solved sequentially only, hence not included");
        continue;
      }
      ObjectiveNleAd* o = model->objectiveFunction();
      if (o == nullptr) continue;
      if (auto* vertexSystem = dynamic_cast<ObjectiveNleAdVertex*>(o)) vertexSystem->setup_of();
      ORVAN_LOG(4, child.type() << " " << child.tag() << " has " << o->size() << " unknowns");
      d_->include(o);
    }
    ORVAN_LOG(3, "Pick up my own objective function if present");
    if (ownObjective_ != nullptr) d_->include(ownObjective_);
    d_->nEquations_ = static_cast<int>(ass_.size());
    ORVAN_LOG(4, "Finished with " << d_->nEquations_ << " equations and " << d_->nObjectives_
                                  << " objective functions");
    setupDone_ = true;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

int FlowSheet::calculateResidualsLocal() {
  static const char* const function = "virtual int FlowSheet::calculateResidualsLocal()";
  try {
    ORVAN_LOG(3, "Entered for " << tag() << " with " << size() << " unknowns.");
    if (!supportsSimultaneous()) return solveAsBlock_();
    resetErrors();
    ORVAN_LOG(3, "Calculating local residuals for flowsheet with level = " << 0);
    FlowSheet::go(Calculatable::onePass, 0);
    auto it = ass_.begin();
    makeSequentialAssembly(it);
    ORVAN_LOG(3, "Equations based on Assignments");
    std::size_t k = 0;
    for (Assignment* a : ass_) {
      Value& r = residuals[k];
      r = (*a->LHSP - a->RHS) * a->scale;
      if (BaseActive::context() > 0 && r.value().dernorm() < 4.440892098500626e-16) {
        setWarning("degenerate equation " + a->tag);
        r = r + Value(a->LHSP->value().adval(), r.packedUnit());
      }
      if (logs(4)) {
        ORVAN_LOG(4, "*assignment->LHSP = " << a->LHSP->value().printFull()
                                            << " assignment->RHS = " << a->RHS.value().printFull());
        ORVAN_LOG(4, "Equation " << k << " " << a->tag << " = " << r.value().printFull());
      }
      ++k;
    }
    ORVAN_LOG(3, "Equations based on objective functions");
    for (ObjectiveNleAd* o : d_->objectives_) {
      ORVAN_LOG(4, "About to process objective function " << o->tagof() << " with " << o->size()
                                                          << " unknowns starting at " << k);
      if (o->size() > 0) o->calculateResiduals(residuals, static_cast<uint32_t>(k));
      ORVAN_LOG(4, "Processed objective function " << o->tagof());
      for (unsigned i = 0; i < o->size(); ++i)
        ORVAN_LOG(4, "residuals[" << k + i << "] = " << residuals[k + i].value().printFull());
      k += o->size();
    }
    ORVAN_LOG(4, "Done for " << fullTag());
    return static_cast<int>(k);
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// The enclosing flowsheet left this one's equations out of its system (setup_of): every
// evaluation of that system brings it to its own sequential solution instead. That solution
// is taken as a function of each feed's pressure, total enthalpy and component flows (the
// numbers a torn stream is flashed from): the feeds are flashed on them before the passes.
// Inside an enclosing Newton evaluation the copied feed may carry a temperature that its
// enthalpy does not have yet (both are unknowns there), and a block solved from that copy
// would answer a different function in the evaluations with derivatives than in those
// without. The passes run the units' own Newton solves, whose derivatives belong to other
// directions than the enclosing unknowns, so the products' derivatives with respect to
// those numbers are taken by perturbing each and solving the block again; the products then
// carry the enclosing unknowns' derivatives by the chain rule. Without them the enclosing
// Newton step treats the block as a constant and degenerates to direct substitution.
int FlowSheet::solveAsBlock_() {
  static const char* const function = "int FlowSheet::solveAsBlock_()";
  ORVAN_LOG(3, "Solving sequentially as one block of the enclosing flowsheet");
  // A step of 1e-7 of each number: its units' solutions follow it to some 1e-14. Torn streams
  // inside follow it only to the block's sequential tolerance, and the step grows to the
  // square root of that, where the error of the slope from the step meets that of the passes.
  const double relative =
      cuts_.empty() ? 1e-7 : std::max(1e-7, std::sqrt(std::fabs(seqTol.toDouble())));
  std::vector<Stream*> feeds;
  std::vector<BlockInput> inputs;
  for (const auto& [port, tag] : d_->inputconnections_) {
    const auto i = static_cast<uint32_t>(inletIdFromPort(port));
    if (!isInletConnected(i)) continue;
    auto* internal = my_cast<Stream*>(&at(tag), function);
    auto* external = my_cast<Stream*>(&inlet(i), function);
    feeds.push_back(internal);
    addBlockInputs(*internal, *external, relative, inputs);
  }
  // The schedule, the set-up and the first state of a block never solved (or edited since);
  // a block without feeds is solved as it is.
  if (feeds.empty() || NITER.value == -1 || !d_->taskGraph_->scheduled())
    FlowSheet::go(Calculatable::sequential, 0);
  setup_of();
  std::vector<Value*> numbers;
  for (int i = 0; i < nOut.value; ++i) {
    const auto port = static_cast<uint32_t>(i);
    if (isOutletConnected(port))
      collectNumbers(*my_cast<Object*>(&outlet(port), function), numbers);
  }
  // The block solved from its feeds as copied, the input k moved by step (none for k < 0)
  // and every feed flashed; its products' numbers into out. The unperturbed solution starts
  // its units afresh, so that the block answers one function of its feeds: a unit's Newton
  // solve ends anywhere within its tolerance of the root, depending on where it started, and
  // the enclosing solve judges its last residuals by evaluating them again. The perturbed
  // ones start from the unperturbed one.
  const int limit = std::max(sequential(), d_->minSequential_);
  auto solveMoved = [&](int k, double step, bool fresh, std::vector<double>& out) {
    d_->copyInlets();
    if (k >= 0) inputs[static_cast<std::size_t>(k)].inner->value_rw().Val() += step;
    bool flashed = true;
    for (Stream* feed : feeds) flashed = flashFeed(*feed) && flashed;
    my_cast<Model*>(&at("sink"), function)->setPristine();
    if (fresh)
      for (Node& child : children())
        if (dynamic_cast<Stream*>(&child) == nullptr)
          if (auto* unit = dynamic_cast<Model*>(&child)) unit->setPristine();
    sequentialLoop_(limit, 0);
    if (!flashed) setError("flowsheet solved as a block: a feed could not be flashed");
    d_->copyOutlets();
    setCalculated();
    out.resize(numbers.size());
    for (std::size_t m = 0; m < numbers.size(); ++m) out[m] = numbers[m]->toDouble();
  };
  std::vector<double> base;
  if (!feeds.empty()) solveMoved(-1, 0.0, true, base);
  if (BaseActive::context() > 0) {
    numbersasnew::dropDerivatives(*this);
    for (int i = 0; i < nOut.value; ++i) {
      const auto port = static_cast<uint32_t>(i);
      if (isOutletConnected(port))
        numbersasnew::dropDerivatives(*my_cast<Object*>(&outlet(port), function));
    }
  }
  if (BaseActive::context() == 0 || base.empty() || numbers.empty() || !errors.value.empty() ||
      !enclosedInALoop(*this))
    return 0;
  // Each feed number that depends on an enclosing unknown is perturbed in turn from the
  // block's solution, which the block holds again afterwards (a number that depends on none
  // adds no derivative).
  const KeptNumbers state(*this);
  std::vector<std::vector<double>> moved(inputs.size());
  bool failed = false;
  for (std::size_t k = 0; k < inputs.size() && !failed; ++k) {
    if (inputs[k].outer->value().dernorm() == 0.0) continue;
    solveMoved(static_cast<int>(k), inputs[k].step, false, moved[k]);
    failed = !errors.value.empty();
    state.restore();
  }
  numbersasnew::dropDerivatives(*this);
  if (failed) {
    // The block's messages are those of its feeds as they are; its products stay constants.
    solveMoved(-1, 0.0, true, base);
    numbersasnew::dropDerivatives(*this);
    return 0;
  }
  for (std::size_t m = 0; m < numbers.size(); ++m) {
    Value& number = *numbers[m];
    if (number.value().isGenericActive() || !std::isfinite(base[m])) continue;
    Active linear(base[m]);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      if (moved[k].empty()) continue;
      const double slope = (moved[k][m] - base[m]) / inputs[k].step;
      if (slope == 0.0 || !std::isfinite(slope)) continue;
      const Active& feed = inputs[k].outer->value();
      linear += slope * (feed - feed.val());
    }
    number.value_rw() = linear;
  }
  return 0;
}

bool FlowSheet::isAssignmentActive(std::list<Assignment*>::iterator& it) const {
  int position = 0;
  for (auto i = ass_.begin(); i != ass_.end(); ++i, ++position)
    if (i == it) return enableAssignment.at(position) == 1;
  return false;
}

void FlowSheet::disableAssignments() { d_->disableAssignments(); }

void FlowSheet::enableAssignments() { d_->enableAssignments(); }
