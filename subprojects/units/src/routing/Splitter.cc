/*
 * Sends each phase of a single inlet stream to an outlet of its own: phase i goes to outlet i, at
 * the inlet's temperature and pressure. The forward run first checks that outlets and phases pair
 * up one to one, then either copies the phases or, without flow, clears the outlets. The reverse
 * run rebuilds the inlet's phases from the outlets and derives their fractions from the outlet
 * flows. Both pair phases with outlets by position, so the order of the connections matters.
 */
#include "orvan/units/Splitter.h"

#include "RoutingOutlet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::to_string;

const std::string Splitter::type_{Splitter::typeName};

Splitter::Splitter(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root) {
  // The number of outlets is settled in go, which compares it with the inlet's phase count.
  maxNIn = 1;
  maxNOut = -1;
  inletRequired(0);
}

Splitter::~Splitter() = default;

void Splitter::calculate(int level) { go(Calculatable::sequential, level); }

// Neither argument is used, so the solution mode and level don't alter the result.
void Splitter::go(Calculatable::SolutionMode, int) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    if (nIn.value == 0) {
      setError("no inlet connected, nothing to do");
      return;
    }
    Stream* in = my_cast<Stream*>(inlets[0], function);
    const std::size_t n = in->nphases();
    // An inlet with two phases needs exactly two outlets, with indices 0 and 1 (out1 and out2)
    // both connected. The loop stops at the first gap.
    bool complete = static_cast<std::size_t>(nOut.value) == n;
    for (std::size_t i = 0; complete && i < n; ++i)
      complete = isOutletConnected(static_cast<uint32_t>(i));
    if (!complete) {
      setError("the inlet's " + std::to_string(n) + " phases need outlets out1 to out" +
               std::to_string(n) + ", nothing done");
      return;
    }
    std::vector<Stream*> outs;
    for (std::size_t i = 0; i < n; ++i) outs.push_back(my_cast<Stream*>(outlets[i], function));

    // A zero, negative or NaN total flow fails this test and takes the bypass branch.
    if (in->Tphase->totalFlow().toDouble() > 0.0) {
      for (std::size_t i = 0; i < n; ++i) {
        Stream* out = outs[i];
        Phase::Mass* p = in->phases()[i];
        ORVAN_LOG(4, "Trying to match stream outlet[" << i << "] " << out->fullTag() << " of type "
                                                      << out->type() << " with "
                                                      << to_string(p->phaseIndex()));
        out->T = Value(in->T);
        out->P = Value(in->P);
        routing::assignPhase(*out->Tphase, *p);
        // The outlet holds nothing but this phase, so its total is the whole stream.
        out->Tphase->fraction = One;
        // A single-phase outlet must agree in phase type; one with several phases is searched by
        // phase index instead.
        if (out->nphases() == 1) {
          if (out->phaseType(0) != p->phaseType())
            throw ErrorRunTime(function, "incompatible phase type " + to_string(p->phaseType()) +
                                             " for stream " + out->fullTag());
        } else {
          bool found = false;
          for (std::size_t k = 0; k < out->nphases(); ++k) {
            Phase::Mass* q = out->phases()[k];
            ORVAN_LOG(4, "Trying to match phase [" << k << "] " << q->fullTag() << " of type "
                                                   << q->type() << " with "
                                                   << to_string(p->phaseIndex()));
            // The first match takes all the material. If it is at k = 1 of two, phase 0 gets
            // fraction Zero and is emptied, while phase 1 gets One. A later phase with the same
            // index is emptied too.
            if (!found && q->phaseIndex() == p->phaseIndex()) {
              ORVAN_LOG(4, "found it");
              routing::assignPhase(*q, *p);
              q->fraction = One;
              found = true;
            } else {
              q->fraction = Zero;
              ORVAN_LOG(4, "not found it");
              routing::emptyPhase(*q);
            }
          }
          if (!found)
            throw ErrorRunTime(function, "phase id " + to_string(p->phaseIndex()) + " missing");
        }
        // Comes last because it works on the temperature, pressure and phases set above.
        routing::prepareOutletFlash(*out);
        ORVAN_LOG(4, "set " << i << "-th phase type to " << to_string(p->phaseType()));
      }
    } else {
      // No flow is a warning, not an error: the outlets still get the inlet's temperature and
      // pressure, and the block counts as calculated.
      setWarning("Empty inlet stream, bypassing block");
      for (std::size_t k = 0; k < n; ++k) {
        Stream* out = outs[k];
        ORVAN_LOG(4, "Zeroing stream outlet[" << k << "] " << out->fullTag() << " of type "
                                              << out->type());
        out->T = Value(in->T);
        out->P = Value(in->P);
        out->Tphase->fraction = One;
        out->Tphase->totalFlow().clear();
        out->Tphase->calculateX(out->Tphase->representation());
        routing::prepareOutletFlash(*out);
      }
    }
    // Both branches get here; the early returns and the throws do not.
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Splitter::revert() {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    Stream* in = my_cast<Stream*>(&inlet(0), function);
    std::vector<Stream*> outs;
    for (EdgeBase* edge : outlets)
      if (edge != nullptr) outs.push_back(my_cast<Stream*>(edge, function));
    // The loop below indexes the inlet's phases by outlet position, so three outlets against two
    // phases would run past the end.
    if (in->nphases() < outs.size()) {
      setError("the inlet has fewer phases than the " + std::to_string(outs.size()) +
               " outlets, nothing reverted");
      return;
    }
    Value S = in->Tphase->totalFlow();
    S.clear();
    for (Stream* out : outs) S = S + out->Tphase->totalFlow();
    const bool flowing = S.toDouble() != 0.0;
    for (std::size_t i = 0; i < outs.size(); ++i) {
      Phase::Mass* p = in->phases()[i];
      ORVAN_LOG(4, "Composing stream outlet[" << i << "] " << outs[i]->fullTag() << " of type "
                                              << outs[i]->type() << " back to "
                                              << to_string(p->phaseIndex()));
      // Without any outlet flow there is no share to give: the phase keeps its fraction.
      const Value kept(p->fraction);
      routing::assignPhase(*p, *outs[i]->Tphase);
      // Outlet flows of 3 and 1 give S = 4 and fractions 0.75 and 0.25. Set after assignPhase so
      // that this value is the one that stands.
      p->fraction = flowing ? outs[i]->Tphase->totalFlow() / S : kept;
    }
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
