/*
 * Stands for the two ends of a flowsheet: the tag, source or sink, decides which side may carry
 * streams, and the constructor refuses other tags. When the sheet's pass reaches it, go first
 * checks the attached streams and the parent, then calculates the outlet streams that nothing else
 * gives a state. A source thus starts the feeds and torn copies, while a sink has no outlets to
 * work on.
 */
#include "orvan/flowsheet/Terminator.h"

#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Terminator::type_{Terminator::typeName};

Terminator::Terminator(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root) {
  static const char* const function =
      "Terminator::Terminator(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
      "Persistent*)";
  ORVAN_LOG(3, "Entered");
  if (tag() != "source" && tag() != "sink")
    throw ErrorConnectivity(function, tag(),
                            "invalid tag for Terminator: only source or sink allowed");
  setLimits_();
  ORVAN_LOG(4, "Done");
}

void Terminator::setLimits_() {
  const bool source = tag() == "source";
  // The closed side gets 0 and the side that carries streams gets -1.
  maxNIn = source ? 0 : -1;
  maxNOut = source ? -1 : 0;
}

void Terminator::readParameters(Persistency* store) {
  Connectivity::readParameters(store);
  // Set again after the read, so the limits follow the tag whatever the base class took from the
  // store.
  setLimits_();
}

Terminator::~Terminator() = default;

void Terminator::calculate(int level) { go(Calculatable::sequential, level); }

void Terminator::go(Calculatable::SolutionMode mode, int level) {
  static const char* const function =
      "virtual void Terminator::go(Calculatable::SolutionMode, int)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    // A terminator with the wrong kind of stream, or outside a flowsheet, can be made
    // through the public API: refused as an Error rather than aborting.
    std::size_t nInlets = 0;
    for (EdgeBase* e : inlets)
      if (e) ++nInlets;
    std::size_t nOutlets = 0;
    for (EdgeBase* e : outlets)
      if (e) ++nOutlets;
    if (tag() == "source" && nInlets != 0) throw ErrorRunTime(function, "inlets_.size() == 0");
    if (tag() == "sink" && nOutlets != 0) throw ErrorRunTime(function, "outlets_.size() == 0");
    if (parent() == nullptr) throw ErrorRunTime(function, "parent() != nullptr");
    ORVAN_LOG(4, "outlets = " << nOutlets << " nOut = " << nOut.value);
    auto* owner = dynamic_cast<Node*>(parent());
    auto* flowsheet = dynamic_cast<FlowSheet*>(parent());
    const bool topLevel = owner != nullptr && owner->root() == owner;
    for (EdgeBase* s : outlets) {
      if (s == nullptr) continue;
      ORVAN_LOG(4, "Processing outlet stream " << s->fullTag());
      Calculatable* c = my_cast<Calculatable*>(s, function);
      // A torn stream is always calculated here, and so is every outlet when the parent is the
      // root. In a nested flowsheet an uncut stream is calculated only if its inlet port has no
      // enclosing stream; for the connected ones FlowSheet::go calls copyInlets before the pass,
      // and a flash here would work on a state already given.
      bool calculate = true;
      if (!s->cutsource.value.empty()) {
        ORVAN_LOG(4, "stream " << s->tag() << " is cut");
      } else {
        ORVAN_LOG(4, "stream " << s->tag() << " is not cut");
        if (topLevel) {
          ORVAN_LOG(4, "not inside flowsheet-in-flowsheet");
        } else {
          ORVAN_LOG(4, "inside flowsheet-in-flowsheet");
          if (flowsheet == nullptr) {
            calculate = false;
          } else {
            const int i = flowsheet->inletConnection(s->tag());
            if (flowsheet->isInletConnected(static_cast<uint32_t>(i))) calculate = false;
          }
        }
      }
      if (calculate)
        c->go(mode, level + 1);
      else
        ORVAN_LOG(4, "skip flash for stream " << s->tag());
      ORVAN_LOG(4, "Processed outlet stream " << s->tag());
    }
    // Reached by a sink as well, which is marked calculated without having calculated a stream.
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Not zero for a terminator that carries flow, so the sums over a flowsheet's units leave
// terminators out by their type.
Value Terminator::massBalance() const { return mdotin - mdotout; }

Value Terminator::energyBalance() const { return cduty; }
