// Checks and balances of an assembled flowsheet; none changes its topology or its values.
#include <iostream>

#include "graph/FlowSheetPrivate.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace {
// Called from log expressions only, hence maybe_unused for a build where those expand to nothing.
[[maybe_unused]] std::string printed(const Value& v) {
  std::ostringstream out;
  v.print_(out);
  return out.str();
}
}  // namespace

// Each edge among the children is tested at both ends and in both directions: the port has to name
// the edge and the edge has to name the port. A mismatch throws; the returned value only gathers
// what the nested sheets and Connectivity::check answer.
bool FlowSheet::check() {
  static const char* const function = "virtual bool FlowSheet::check()";
  ORVAN_LOG(3, "Entered");
  ORVAN_LOG(4, "Now checking Edges");
  for (Node& child : children()) {
    auto* edge = dynamic_cast<EdgeBase*>(&child);
    if (edge == nullptr) continue;
    // The ends are found by the tags stored on the edge, so the test goes by the edge's own record
    // and not by the graph.
    VertexBase* u = my_cast<VertexBase*>(&at(edge->fromTAG.value), function);
    VertexBase* d = my_cast<VertexBase*>(&at(edge->toTAG.value), function);
    // A port that holds nothing answers with an error; that is a mismatch too.
    auto holds = [&](VertexBase* v, const std::string& port) {
      return v->isPortTaken(port) && v->edgeFromPort(port) == edge->tag();
    };
    auto at_ = [&](VertexBase* v, const std::string& port) {
      return v->isAttached(edge->tag()) && v->portFromEdge(edge->tag()) == port;
    };
    if (!holds(u, edge->fromPort.value) || !at_(u, edge->fromPort.value) ||
        !holds(d, edge->toPort.value) || !at_(d, edge->toPort.value))
      throw ErrorConnectivity(function, edge->tag(), "connectivity mismatch");
  }
  ORVAN_LOG(4, "Now checking Vertexes");
  bool result = false;
  // The nested check stands left of ||, so every nested flowsheet is checked even after one has
  // returned true; Connectivity::check below comes first for the same reason.
  for (Node& child : children())
    if (auto* nested = dynamic_cast<FlowSheet*>(&child)) result = nested->check() || result;
  return Connectivity::check() || result;
}

// The source's outlets are what flows into the sheet and the sink's inlets are what leaves it, so
// the counters read the other way round from the messages.
void FlowSheet::check_inout() {
  static const char* const function = "void FlowSheet::check_inout()";
  ORVAN_LOG_ADJ(4, 2, "Checking flowsheet-level in- and out-flows");
  auto* source = my_cast<Connectivity*>(&at("source"), function);
  if (source->nOut.value <= 0)
    throw ErrorConnectivity(function, tag(), "there is no in-flow to the flowsheet");
  auto* sink = my_cast<Connectivity*>(&at("sink"), function);
  if (sink->nIn.value <= 0)
    throw ErrorConnectivity(function, tag(), "there is no out-flow from the flowsheet");
}

namespace {
// Inlet minus outlet of the units, and for a nested flowsheet the feeds and products that no
// enclosing stream carries.
template <class Unit, class Correction>
Value balance(const FlowSheet& f, const Value& start, Unit unit, Correction correction,
              const std::map<std::string, std::string>& inputs,
              const std::map<std::string, std::string>& outputs) {
  // A stream between two units leaves one and enters the other, so it cancels in the sum; what
  // remains is feeds less products.
  Value total = start;
  for (const Node& child : f.children()) {
    auto* vertex = dynamic_cast<const VertexBase*>(&child);
    if (vertex == nullptr || child.type() == "Terminator") continue;
    total = total + unit(*vertex);
  }
  const Node& self = f;
  // Say the units take in 5 kg/s and give off 5, a sum of 0. If 2 of the intake comes through a
  // port with no enclosing stream, the total becomes -2: the 3 in and 5 out that the enclosing
  // sheet's streams carry.
  if (f.root() != static_cast<const Persistent*>(&self)) {
    for (const auto& [port, tag] : inputs)
      if (!f.isInletConnected(static_cast<uint32_t>(f.inletIdFromPort(port))))
        total = total - correction(tag, "  in_Tphase_MNP->h = ");
    for (const auto& [port, tag] : outputs)
      if (!f.isOutletConnected(static_cast<uint32_t>(f.outletIdFromPort(port))))
        total = total + correction(tag, "  out_Tphase_MNP->h = ");
  }
  return total;
}
}  // namespace

Value FlowSheet::massBalance() const {
  static const char* const function = "virtual Value FlowSheet::massBalance() const";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    static const Value none(0.0, "kg/s");  // built once: asked at every balance check
    Value total = balance(
        *this, none,
        [&](const VertexBase& v) {
          Value b = v.massBalance();
          ORVAN_LOG(4, "Adding " << v.fullTag() << " = " << printed(b));
          return b;
        },
        [&](const std::string& tag, const char*) {
          const Stream* s = my_cast_const<const Stream*>(&at(tag), function);
          return Value(s->Tphase->mdot);
        },
        d_->inputconnections_, d_->outputconnections_);
    ORVAN_LOG(4, "Done with mbtot = " << printed(total));
    return total;
  } catch (Error& e) {
    // The error travels on with this signature added, so it lists the balances it passed through
    // on its way out of nested sheets.
    e.append(function);
    throw;
  }
}

Value FlowSheet::energyBalance() const {
  static const char* const function = "virtual Value FlowSheet::energyBalance() const";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    static const Value none(0.0, "W");  // built once: asked at every balance check
    Value total = balance(
        *this, none,
        [&](const VertexBase& v) {
          Value b = v.energyBalance();
          ORVAN_LOG(4, "Adding " << v.fullTag() << " = " << printed(b));
          return b;
        },
        [&](const std::string& tag, const char* label) {
          const Stream* s = my_cast_const<const Stream*>(&at(tag), function);
          auto* p = dynamic_cast<const Phase::MassMolarProperties*>(s->Tphase);
          // A stream whose phase lacks these properties has no enthalpy to offer and counts as
          // zero watts.
          if (p == nullptr) return Value(none);
          ORVAN_LOG(4, label << printed(p->h));
          // Mass flow times enthalpy per mass: 2 kg/s at 3000 J/kg gives 6000 W, the unit the sum
          // starts with.
          return Value(s->Tphase->mdot * p->h);
        },
        d_->inputconnections_, d_->outputconnections_);
    ORVAN_LOG(4, "Done with ebtot = " << printed(total));
    return total;
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void FlowSheet::printPluggable() const {
  const std::string rule(100, '=');
  std::cout << rule << std::endl;
  std::cout << fullTag() << " [" << description() << "]" << std::endl;
  std::cout << "INPUT CONNECTIONS" << std::endl;
  // The map is sorted by port name as text, so a port named in10 would be listed before in2.
  for (const auto& [port, tag] : d_->inputconnections_)
    std::cout << "internal stream [" << tag << "] connected to external inlet port " << port
              << std::endl;
  std::cout << "OUTPUT CONNECTIONS" << std::endl;
  for (const auto& [port, tag] : d_->outputconnections_)
    std::cout << "internal stream [" << tag << "] connected to external outlet port " << port
              << std::endl;
  std::cout << rule << std::endl;
}
