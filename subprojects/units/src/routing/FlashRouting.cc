// FlashSplitter and FlashDegasser: the twins share everything but their routing unit, its
// outlets and the drawing of their ports.
#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/FlashSplitter.h"
#include "orvan/units/InputCheck.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::PhaseIndex;
using Orvan::Utility::to_string;

const std::string FlashSplitter::type_{FlashSplitter::typeName};
const std::string FlashDegasser::type_{FlashDegasser::typeName};

// A trace line of the unit u from the shared code.
#define UNIT_LOG(level, expression) ORVAN_LOG_IF(u.logs(level), level, expression)

namespace flashrouting {

// Both units run through these static functions, with the unit passed as u. construct makes the
// internal stream and the routing unit; go mixes the inlets into that stream, flashes it and lets
// the routing unit write the outlets; initializeNonPersistents goes the other way, from the
// outlets back to the internal stream.
template <class Unit>
struct Impl {
  static constexpr bool degasser = std::is_same_v<Unit, FlashDegasser>;
  // Outlets the routing unit writes: all of them for the splitter, the first two for the
  // degasser.
  static std::size_t routed(const Unit& u) {
    // The min keeps loops over this count inside outlets: a degasser whose vector holds one entry
    // gets 1, not 2.
    return degasser ? std::min<std::size_t>(2, u.outlets.size()) : u.outlets.size();
  }

  static void construct(Unit& u, const Orvan::Persistency::Defaults& defaults, uint32_t id,
                        Persistency* store, const char* streamTag, const char* routerTag) {
    u.addVariable(u.Tavg);
    u.addVariable(u.embeddedTypeStream);
    std::string type = u.retrieveString(defaults, id, store, "embeddedTypeStream", " ");
    if (type.empty()) type = " ";
    u.embeddedTypeStream = type;
    // The stream below is created from embeddedTypeStream as it stands after this call, so the
    // parameters must be read before the subobjects are made.
    if (store != nullptr) u.readParameters(store);
    UNIT_LOG(4, "Now making subobjects");
    std::unique_ptr<Node> node(NodeFactory().create(u.embeddedTypeStream.value,
                                                    Orvan::Persistency::Defaults(streamTag, ""), 0,
                                                    nullptr, nullptr, nullptr));
    // node keeps ownership until the cast has succeeded, so an exception from the cast still frees
    // the object. Only then does internal_ take over.
    Stream* s = my_cast<Stream*>(node.get(), Unit::constructorSignature);
    node.release();
    u.internal_.reset(s);
    // A degasser's out1 is its vapor outlet, so a stream type without that phase is refused at
    // construction and not at the first calculation.
    if (degasser && s->findPhaseIndex(PhaseIndex::vapor) < 0)
      throw ErrorRunTime(
          Unit::constructorSignature,
          "internal stream type " + u.embeddedTypeStream.value + " has no vapor phase");
    // This pointer and the next do not own anything: they point into the stream held by internal_.
    // The second is null when Tphase is not a MassMolarProperties.
    u.myout_ = s;
    u.myout_Tphase_MNP = dynamic_cast<Phase::MassMolarProperties*>(s->Tphase);
    u.router_ = std::make_unique<typename Unit::Router>(defaults.relay(routerTag, ""), 0, nullptr,
                                                        nullptr, nullptr);
    if constexpr (degasser) {
      u.registerSynonym("vapor", "out1");
      u.registerSynonym("condensate", "out2");
    } else {
      // Phase k leaves through port k + 1, the order that unfit checks and route attaches: the
      // phase at position 0 gives its name to out1.
      for (std::size_t k = 0; k < s->phases().size(); ++k)
        u.registerSynonym(to_string(s->phaseIndex(static_cast<int>(k))),
                          u.portOutlet(static_cast<int>(k) + 1));
    }
  }

  // Empty when the connected outlets can take the internal stream's phases, else the reason.
  static std::string unfit(Unit& u, const char* function) {
    Stream& s = *u.internal_;
    const std::size_t n = s.phases().size();
    if constexpr (degasser) {
      if (!u.isOutletConnected(0) || !u.isOutletConnected(1))
        return "both outlets vapor and condensate must be connected";
      Stream* v = my_cast<Stream*>(u.outlets[0], function);
      Stream* c = my_cast<Stream*>(u.outlets[1], function);
      if (v->findPhaseIndex(PhaseIndex::vapor) < 0) return "no vapor phase in the vapor outlet";
      // The condensate outlet may lack a vapor phase, but it needs a place for each other phase of
      // the internal stream.
      for (std::size_t k = 0; k < n; ++k) {
        const PhaseIndex index = s.phaseIndex(static_cast<int>(k));
        if (index != PhaseIndex::vapor && c->findPhaseIndex(index) < 0)
          return "no phase " + to_string(index) + " in the condensate";
      }
    } else {
      // The count alone is not enough: three phases with streams at out1, out2 and out4 give nOut
      // = 3 but leave position 2 empty, which the loop finds.
      bool complete = static_cast<std::size_t>(u.nOut.value) == n;
      for (std::size_t k = 0; complete && k < n; ++k)
        complete = u.isOutletConnected(static_cast<uint32_t>(k));
      if (!complete)
        return "the internal stream's " + std::to_string(n) + " phases need outlets out1 to out" +
               std::to_string(n);
      for (std::size_t k = 0; k < n; ++k) {
        Stream* o = my_cast<Stream*>(u.outlets[k], function);
        const int i = static_cast<int>(k);
        // An outlet with a single phase is matched by phase type, whatever its index; one with
        // several must contain the same phase index.
        const bool fits = o->nphases() == 1 ? o->phaseType(0) == s.phaseType(i)
                                            : o->findPhaseIndex(s.phaseIndex(i)) >= 0;
        if (!fits)
          return "outlet " + o->fullTag() + " cannot take phase " + to_string(s.phaseIndex(i));
      }
    }
    return {};
  }

  // The routing unit's ports from scratch: the internal stream in, this unit's outlets out
  // at the same positions.
  static void route(Unit& u) {
    auto& r = *u.router_;
    // Position i belongs to port i + 1. Detaching first keeps a stream that was replaced since the
    // last call from staying on the routing unit.
    for (std::size_t i = 0; i < r.inlets.size(); ++i)
      if (r.inlets[i] != nullptr) r.detach(r.portInlet(static_cast<int>(i) + 1));
    for (std::size_t i = 0; i < r.outlets.size(); ++i)
      if (r.outlets[i] != nullptr) r.detach(r.portOutlet(static_cast<int>(i) + 1));
    std::string port = "in1";
    r.attach(*u.internal_, port);
    for (std::size_t k = 0; k < routed(u); ++k) {
      // A gap is skipped without moving the rest up: with position 1 empty, the stream at position
      // 2 still goes to out3.
      if (u.outlets[k] == nullptr) continue;
      port = r.portOutlet(static_cast<int>(k) + 1);
      r.attach(*u.outlets[k], port);
    }
  }

  // The ports and inputs are checked before the mixing overwrites the internal stream, and the
  // routing unit runs last because it distributes the flashed phases. The early returns all leave
  // before setCalculated.
  static void go(Unit& u, Calculatable::SolutionMode mode, int level, const char* function) {
    try {
      UNIT_LOG(3, "Entered for " << u.fullTag() << " with option = " << u.option.value);
      // Refused before anything changes, as the engine would refuse them later.
      u.checkOption_(function);
      u.checkCounts_(function);
      u.resetErrors();
      if (u.nIn.value <= 0) {
        u.setError("no inlet connected, nothing to do");
        return;
      }
      const std::string reason = unfit(u, function);
      if (!reason.empty()) {
        u.setError(reason + ", nothing done");
        return;
      }
      // Refused before the mixing writes the internal stream.
      InputCheck check(u);
      check.inlets(u.inlets);
      u.checkInputs_(check);
      // Kept on the unit because the steps below can end in a refusal too: refused_ is read again
      // after the drum's flash and after the step without flow.
      u.refused_ = !check.ok();
      if (u.refused_) return;
      route(u);
      u.setup_of();
      Stream& s = *u.internal_;
      UNIT_LOG(4, "Summing Phases");
      // Writes the mixture into s and also fills deltaPMax and Tavg; the choice of temperature
      // below needs the latter.
      gather(u.verbosity(), &s, u.inlets, u.deltaPMax, u.Tavg);
      UNIT_LOG(4, "Tavg = " << u.Tavg.toDouble() << " myout.T = " << s.T.toDouble());
      // A T of exactly 298.15 counts as not set. With Tavg = 320 K, T = 350 K gives a freshT_ of
      // 350, while T = 298.15 K gives 320.
      u.freshT_ = (u.T.toDouble() != 298.15) ? Value(u.T) : Value(u.Tavg);
      if (mode == Calculatable::sequential && u.isPristine()) s.T = u.freshT_;
      s.flowoption = std::string("Nx");
      if (s.Tphase->totalFlow().toDouble() > 0.0) {
        // Copies the mixed feed before the flash changes s. initializeNonPersistents later looks
        // at pin.mdot to see whether there was material.
        u.pin = *s.Tphase;
        // The qualified name runs the base class's flash; a plain go would call this unit's
        // override and recurse without end.
        u.FlashDrumBase::go(mode, level + 1);
        if (u.refused_) return;
      } else {
        s.calculateXnoFlash(Orvan::Utility::MassBalanceMode::Nx);
        // Its phases are those of its inlets' mixture at its state, as a drum's fed nothing
        // are: kept as they were, a knock-out drum passed on the vapour that flowed last.
        if (mode == Calculatable::sequential || mode == Calculatable::automatic)
          u.withoutFlowAtItsState_(u.inlets, u.Tavg);
        if (u.refused_) return;
        u.setWarning("Empty inlet stream, bypassing block");
        u.withoutFeed_(mode);
      }
      // The routing unit is internal, so its errors are copied to this unit. Clearing them first
      // keeps those of an earlier run out.
      u.router_->resetErrors();
      u.router_->go(mode, level + 1);
      for (const std::string& e : u.router_->errors.value) u.setError(e);
      u.setCalculated();
    } catch (Error& e) {
      e.append(function);
      throw;
    }
  }

  // Restores the internal stream from the unit's T, P and alfa and from the outlets, without
  // mixing the inlets again.
  static void initializeNonPersistents(Unit& u, const char* function) {
    UNIT_LOG(3, "Entered for " << u.fullTag());
    Stream& s = *u.internal_;
    s.T = u.T;
    s.P = u.P;
    // Outlets that cannot take the phases give nothing to recompose from.
    if (unfit(u, function).empty()) {
      route(u);
      u.router_->revert();
    }
    if (s.findPhase(PhaseIndex::vapor) != nullptr) s.phases()[0]->fraction = u.alfa;
    // A configuration that names no flash leaves the stream as recomposed; before the first
    // calculation pin holds no material, so an enthalpy or entropy set point computed from
    // it would be meaningless.
    bool flashable = true;
    try {
      // The exception serves only as the answer to whether the option is usable. It is dropped
      // here, so the stream is still initialized, just without a flash setting.
      u.checkOption_(function);
    } catch (Error&) {
      flashable = false;
    }
    if (flashable) {
      // Only H and S as second letter need material in pin: with pin.mdot = 0 they skip setFlash_,
      // while another letter still calls it.
      const char L = u.option.value[1];
      if ((L != 'H' && L != 'S') || u.pin.mdot.toDouble() > 0.0) u.setFlash_();
    }
    s.initializeNonPersistents();
    UNIT_LOG(4, "Done");
  }
};

}  // namespace flashrouting

// ---- FlashSplitter

FlashSplitter::FlashSplitter(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                             Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      FlashDrumBase(defaults, id, store, parent, root),
      Tavg("Tavg", "Mass-weighted average inlet temperature", t0, "K", nullptr),
      embeddedTypeStream("embeddedTypeStream", "Type of the internal mixed stream", " ", nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    flashrouting::Impl<FlashSplitter>::construct(*this, defaults, id, store, "STREAM", "SPLIT");
  } catch (Error& e) {
    e.append(constructorSignature);
    throw;
  }
}

FlashSplitter::~FlashSplitter() = default;

void FlashSplitter::calculate(int level) { go(Calculatable::sequential, level); }

void FlashSplitter::setup_of() {
  // go calls this on each run that passes its checks; once setupDone_ is set, the call returns at
  // once.
  if (setupDone_) return;
  FlashDrumBase::setup_of();
}

void FlashSplitter::go(Calculatable::SolutionMode mode, int level) {
  // The signature is passed as text because the shared code appends it to an error's trace, which
  // then names the unit's own method.
  flashrouting::Impl<FlashSplitter>::go(
      *this, mode, level, "virtual void FlashSplitter::go(Calculatable::SolutionMode, int)");
}

void FlashSplitter::initializeNonPersistents() {
  flashrouting::Impl<FlashSplitter>::initializeNonPersistents(
      *this, "virtual void FlashSplitter::initializeNonPersistents()");
}

VertexBase::PortLocation FlashSplitter::locationFromPort(std::string port) const {
  if (port == "out1") return north;
  // Comparing only the first three characters sends out2, out3 and so on south, while in1 or a
  // name shorter than three characters falls through to west.
  if (port.compare(0, 3, "out") == 0) return south;
  return west;
}

// ---- FlashDegasser

FlashDegasser::FlashDegasser(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                             Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      FlashDrumBase(defaults, id, store, parent, root),
      Tavg("Tavg", "Mass-weighted average inlet temperature", t0, "K", nullptr),
      embeddedTypeStream("embeddedTypeStream", "Type of the internal mixed stream", " ", nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    maxNIn = -1;
    // One outlet for the vapor and one for the condensate, the two positions that unfit and routed
    // work with.
    maxNOut = 2;
    inletRequired(0);
    flashrouting::Impl<FlashDegasser>::construct(*this, defaults, id, store, "", "DEGAS");
  } catch (Error& e) {
    e.append(constructorSignature);
    throw;
  }
}

FlashDegasser::~FlashDegasser() = default;

void FlashDegasser::calculate(int level) { go(Calculatable::sequential, level); }

void FlashDegasser::setup_of() {
  if (setupDone_) return;
  FlashDrumBase::setup_of();
}

void FlashDegasser::go(Calculatable::SolutionMode mode, int level) {
  flashrouting::Impl<FlashDegasser>::go(
      *this, mode, level, "virtual void FlashDegasser::go(Calculatable::SolutionMode, int)");
}

void FlashDegasser::initializeNonPersistents() {
  flashrouting::Impl<FlashDegasser>::initializeNonPersistents(
      *this, "virtual void FlashDegasser::initializeNonPersistents()");
}

VertexBase::PortLocation FlashDegasser::locationFromPort(std::string port) const {
  if (port == "out1") return north;
  if (port == "out2") return south;
  return west;
}
