#include "casestudies/CaseStudy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace Orvan::Kernel::casestudy {

void addTypeOption(Model& sheet, String& option, const Orvan::Persistency::Defaults& defaults,
                   uint32_t id, ::Persistency* store, const std::string& fallback) {
  sheet.addVariable(option);
  option.value = sheet.retrieveString(defaults, id, store, option.tag(), fallback);
}

void addComponentVectors(Model& sheet, std::initializer_list<ComponentVector> vectors) {
  for (const ComponentVector& v : vectors)
    sheet.addComponentVectorVariable(*v.vector, v.tag, v.description ? v.description : v.tag, One);
}

void addQuantities(Model& sheet, std::initializer_list<Quantity*> quantities) {
  for (Quantity* q : quantities) sheet.addVariable(*q);
}

void flagOutputs(std::initializer_list<std::vector<Quantity>*> vectors,
                 std::initializer_list<Quantity*> scalars) {
  std::size_t size = 0;
  for (const std::vector<Quantity>* v : vectors) size = std::max(size, v->size());
  for (std::size_t i = 0; i < size; ++i)
    for (std::vector<Quantity>* v : vectors)
      if (i < v->size()) (*v)[i].setOutput();
  for (Quantity* q : scalars) q->setOutput();
}

void addUnits(FlowSheet& sheet, const Orvan::Persistency::Defaults& defaults,
              std::initializer_list<UnitRow> units) {
  for (const UnitRow& u : units) {
    Orvan::Persistency::Defaults options = defaults.relay(u.tag, u.description);
    for (const auto& [name, value] : u.integers) options(name, value);
    sheet.addUnit(u.type, options);
  }
}

void addStreams(FlowSheet& sheet, const Orvan::Persistency::Defaults& defaults,
                std::initializer_list<StreamRow> streams) {
  for (const StreamRow& s : streams)
    sheet.addStream(s.type, defaults.relay(s.tag, s.description), s.from, s.fromPort, s.to,
                    s.toPort);
}

void setInputs(FlowSheet& sheet, const std::vector<Input>& inputs) {
  for (const Input& in : inputs) {
    Value& q = in.index >= 0 ? sheet.Q(in.path, in.index) : sheet.Q(in.path);
    q.set(in.value, in.unit);
  }
}

void setFeed(FlowSheet& sheet, const std::string& tag, const FeedState& state,
             const char* function) {
  sheet.Q(tag + ".P").set(state.P, "bar");
  sheet.Q(tag + ".T").set(state.T, "K");
  sheet.S(tag + ".flowoption") = "Nx";
  sheet.Q(tag + ":Tphase.ndot").set(state.ndot, "kmol/s");
  my_cast<Stream*>(&sheet.at(tag), function)->clearComposition();
  for (const auto& [component, fraction] : state.x)
    sheet.Q(tag + ":Tphase.x", component).set(fraction, "");
}

void putStarts(FlowSheet& sheet, const std::vector<Input>& starts) {
  for (const Input& start : starts) {
    Value& q = start.index >= 0 ? sheet.Q(start.path, start.index) : sheet.Q(start.path);
    if (q.input()) continue;
    Value given;
    given.set(start.value, start.unit);
    // The value only: the flags stay, and so do the derivatives a solve seeds.
    q.value_rw().Val() = given.toDouble();
  }
}

void putOwnStarts(FlowSheet& sheet, const std::vector<TornGuess>& recycles,
                  const std::vector<Input>& starts, const char* function) {
  for (const TornGuess& recycle : recycles) {
    const std::string copyTag = recycle.tag + std::string("bis");
    auto* copy = my_cast<Stream*>(&sheet.at(copyTag), function);
    recycle.guess(sheet, copyTag);
    // A torn copy balances its component flows, not its fractions: they follow the guess first.
    completeFlows(sheet, copyTag, function);
    // Flashed as the tear flashes a new stream: never calculated, from a new stream's mode.
    copy->flashoption.value = "PT";
    copy->setPristine();
    copy->calculate(0);
    // Its properties at the guess, its enthalpy among them, which a flash of a torn copy
    // keeps as it holds it.
    copy->Tphase->calculateProperties(copy->P, copy->T, true);
    for (Phase::Mass* phase : copy->phases())
      if (phase != nullptr && phase != copy->Tphase)
        phase->calculateProperties(copy->P, copy->T, true);
    copy->unSetInput();
  }
  putStarts(sheet, starts);
}

void completeFlows(FlowSheet& sheet, const std::string& tag, const char* function) {
  my_cast<Model*>(&sheet.at(tag + ":Tphase"), function)->calculate(0);
}

void reportComponents(FlowSheet& sheet, const ProductStreams& streams,
                      std::vector<Quantity>& recovery, std::vector<Quantity>& purity) {
  const std::string fed = streams.feed + ":Tphase.ndotcomps";
  const std::string kept = streams.product + ":Tphase.ndotcomps";
  const std::string fractions = streams.product + ":Tphase.x";
  // The vectors were sized from the component list when the plant was built; a list that
  // has grown since would have the loop write past them.
  if (recovery.size() < static_cast<std::size_t>(NCOMPONENTS) ||
      purity.size() < static_cast<std::size_t>(NCOMPONENTS))
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "the report has fewer elements than the component list has components");
  // A share of a component the feed does not carry, and the composition of a product
  // without flow, have no value: NaN on every path, not the rounding residue a solve left in
  // the product (+inf) nor the fractions the stream last held.
  const Value none(std::numeric_limits<double>::quiet_NaN());
  const bool flows =
      std::fabs(sheet.Q(streams.product + ":Tphase.ndot").toDouble()) > Stream::minFlow_;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const Value& feed = sheet.Q(fed, i);
    const Value share = feed.toDouble() == 0.0 ? none : sheet.Q(kept, i) / feed;
    recovery[i] = streams.complement ? One - share : share;
    purity[i] = flows ? sheet.Q(fractions, i) : none;
    checkPurity(sheet, i, purity[i].toDouble());
  }
}

void checkPurity(Model& sheet, int i, double purity) {
  constexpr double eps = std::numeric_limits<double>::epsilon();  // 2^-52
  const std::string& name = components[i]->name();
  if (purity < -eps) sheet.setError("negative purity for component " + name);
  if (purity > 1 + eps) sheet.setError("purity larger than one for component " + name);
}

void reportPower(FlowSheet& sheet, std::initializer_list<PowerTerm> terms, Quantity& total) {
  bool first = true;
  Value sum;
  for (const PowerTerm& t : terms) {
    *t.variable = sheet.Q(std::string(t.unit) + ".We");
    sum = first ? Value(*t.variable) : sum + *t.variable;
    first = false;
  }
  if (!first) total = sum;
}

int sequentialPasses(FlowSheet& sheet) {
  int passes = 5;
  for (Node& child : sheet.children())
    if (auto* nested = dynamic_cast<FlowSheet*>(&child))
      passes = std::max(passes, nested->sequential());
  return passes;
}

void equate(FlowSheet& sheet, std::list<Assignment*>::iterator& it, Value& lhs, Value rhs,
            const std::string& tag, const std::string& formula, double typical) {
  const double size = std::fabs(typical);
  const Value scale = size > 0.0 && std::isfinite(size) ? Value(1.0 / size) : Value(One);
  sheet.makeAssignment(it, lhs, rhs, tag, formula, 0, Orvan::Utility::ScalingMode::noscaling, 0.0,
                       1.0, scale);
}

}  // namespace Orvan::Kernel::casestudy
