/*
 * Splits an inlet stream by phase: the vapour goes to the first outlet and all other phases go to
 * the second. In the forward direction, go copies temperature and pressure, routes the phases,
 * rescales the condensate's fractions and prepares both outlet flashes. In the opposite direction,
 * revert rebuilds the inlet from the two outlets. Both first ask unsuitable_ whether the streams
 * have matching phases, because the routing afterwards uses the phases it finds without testing
 * them again.
 */
#include "orvan/units/Degasser.h"

#include "RoutingOutlet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using Orvan::Utility::to_string;

const std::string Degasser::type_{Degasser::typeName};

Degasser::Degasser(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root) {
  maxNIn = 1;
  maxNOut = 2;
  inletRequired(0);
  // The synonyms must agree with the outlet order used in go and revert, where outlet(0) is the
  // vapour and outlet(1) the condensate.
  registerSynonym("vapor", "out1");
  registerSynonym("condensate", "out2");
}

Degasser::~Degasser() = default;

void Degasser::calculate(int level) { go(Calculatable::sequential, level); }

// Only the two numbered outlet names are recognized; any other string, a synonym included, is
// placed on the west side with the inlet.
VertexBase::PortLocation Degasser::locationFromPort(std::string port) const {
  if (port == "out1") return north;
  if (port == "out2") return south;
  return west;
}

// Returns the reason the streams do not fit, or an empty string when they do. It only reads, so a
// mismatch is reported before any stream has been changed.
std::string Degasser::unsuitable_(const Stream& in, const Stream& vapour,
                                  const Stream& condensate) const {
  if (in.findPhaseIndex(PhaseIndex::vapor) < 0) return "no vapor phase in the inlet stream";
  if (vapour.findPhaseIndex(PhaseIndex::vapor) < 0) return "no vapor phase in the vapor outlet";
  for (const Phase::Mass* p : in.phases())
    if (p->phaseIndex() != PhaseIndex::vapor && condensate.findPhaseIndex(p->phaseIndex()) < 0)
      return "no phase " + to_string(p->phaseIndex()) + " in the condensate";
  return {};
}

void Degasser::go(Calculatable::SolutionMode, int) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    Stream* in = my_cast<Stream*>(&inlet(0), function);
    Stream* vapour = my_cast<Stream*>(&outlet(0), function);
    Stream* condensate = my_cast<Stream*>(&outlet(1), function);
    const std::string reason = unsuitable_(*in, *vapour, *condensate);
    if (!reason.empty()) {
      setError(reason + ", nothing done");
      return;
    }
    // The inlet's vapour phase, found by tag as stored cases name it.
    const char* vtag = in->existsChild("Vphase") ? "Vphase" : "Xphase";
    if (!in->existsChild(vtag))
      throw ErrorBrowsing(function, fullTag(), type(), "Vphase or Xphase required in inlet stream");
    Phase::Mass* inVapour = my_cast<Phase::Mass*>(&in->at(vtag), function);
    if (inVapour->phaseType() != PhaseType::vapor)
      throw ErrorBrowsing(function, fullTag(), type(), "vapor phase required in inlet stream");

    vapour->T = Value(in->Q("T"));
    vapour->P = Value(in->Q("P"));
    condensate->T = Value(in->Q("T"));
    condensate->P = Value(in->Q("P"));
    // Kept for rescaling the condensate: its phases are given relative to the inlet without the
    // vapour.
    const Value F(inVapour->fraction);

    // The phases an outlet does not receive are emptied, fraction included: a stale
    // fraction or flow there leaves the outlet's phases adding up to more than its total.
    if (vapour->nphases() > 1)
      for (Phase::Mass* q : vapour->phases())
        if (q->phaseType() != PhaseType::vapor) {
          routing::emptyPhase(*q);
          q->fraction = Zero;
        }
    const bool mixedCondensate = condensate->nphases() > 1;
    // The loop below adds phase after phase to this total with +=, so whatever it held from the
    // last calculation must go first.
    if (mixedCondensate) routing::emptyPhase(*condensate->Tphase);

    for (Phase::Mass* p : in->phases()) {
      if (p->phaseIndex() == PhaseIndex::vapor) {
        ORVAN_LOG(4, "Looking for vapor phase in vaporPhase");
        Phase::Mass* v = vapour->findPhase(PhaseIndex::vapor);
        routing::assignPhase(*v, *p);
        v->fraction = One;
        // With several phases in the vapour outlet, its total is filled as well; it equals the
        // vapour alone, since the other phases were emptied above.
        if (vapour->nphases() > 1) routing::assignPhase(*vapour->Tphase, *p);
        ORVAN_LOG(4, "Looking for vapor phase in condensateStream");
        if (condensate->findPhaseIndex(PhaseIndex::vapor) >= 0) {
          Phase::Mass* cv = condensate->findPhase(PhaseIndex::vapor);
          routing::emptyPhase(*cv);
          cv->fraction = Zero;
        }
      } else {
        ORVAN_LOG(4, "Looking for phase " << to_string(p->phaseIndex()) << " in condensateStream");
        Phase::Mass* c = condensate->findPhase(p->phaseIndex());
        routing::assignPhase(*c, *p);
        if (mixedCondensate) *condensate->Tphase += *p;
        // An inlet that is all vapour would divide by zero here. Otherwise fractions of 0.6
        // vapour, 0.3 and 0.1 become 0.3 / 0.4 = 0.75 and 0.1 / 0.4 = 0.25, which add up to one
        // again.
        if (F.toDouble() == 1.0)
          c->fraction = Zero;
        else
          c->fraction = Value(p->fraction) / (One - F);
      }
    }
    routing::prepareOutletFlash(*vapour);
    routing::prepareOutletFlash(*condensate);
    // A condensate's total weighs its phases by its flash's split, which the flash's
    // preparation takes from the fractions routed here; the split the stream held before (a
    // fresh stream's is half vapour) gives an enthalpy that is no state of the condensate.
    if (mixedCondensate)
      condensate->Tphase->calculateProperties(condensate->P, condensate->T, true);
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Takes temperature and pressure from the vapour outlet alone; those of the condensate are not
// consulted. The flows come from both outlets.
void Degasser::revert() {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    Stream* in = my_cast<Stream*>(&inlet(0), function);
    Stream* vapour = my_cast<Stream*>(&outlet(0), function);
    Stream* condensate = my_cast<Stream*>(&outlet(1), function);
    const std::string reason = unsuitable_(*in, *vapour, *condensate);
    if (!reason.empty()) {
      setError(reason + ", nothing reverted");
      return;
    }
    in->T = Value(vapour->Q("T"));
    in->P = Value(vapour->Q("P"));
    // Basis for the inlet's fractions: 6 of vapour and condensate phases of 3 and 1 give S = 10
    // and fractions of 0.6, 0.3 and 0.1.
    const Value S = vapour->Tphase->totalFlow() + condensate->Tphase->totalFlow();
    // Without any outlet flow there is no share to give: the phases keep their fractions.
    const bool flowing = S.toDouble() != 0.0;
    for (Phase::Mass* p : in->phases()) {
      // Taken before assignPhase writes to the phase, so that the old fraction is still at hand
      // when there is no flow.
      const Value kept(p->fraction);
      if (p->phaseIndex() == PhaseIndex::vapor) {
        routing::assignPhase(*p, *vapour->Tphase);
        p->fraction = flowing ? vapour->Tphase->totalFlow() / S : kept;
      } else {
        Phase::Mass* c = condensate->findPhase(p->phaseIndex());
        routing::assignPhase(*p, *c);
        p->fraction = flowing ? c->totalFlow() / S : kept;
      }
    }
    // Assigning the condensate first replaces the old inlet total; the vapour is then added on
    // top. With the two steps swapped, the assignment would discard the vapour.
    routing::assignPhase(*in->Tphase, *condensate->Tphase);
    *in->Tphase += *vapour->Tphase;
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
