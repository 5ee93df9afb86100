/*
 * Keeps a stream's phases in slots, numbers them by kind and hands their density unknowns to the
 * flash setup. The constructor starts with no phase counted; addPhase then fills a slot of phases_
 * and enters its position in phasesmap under the phase's index, with the counters supplying the
 * next number of each kind. The lookups by index go through that map, while the accessors by
 * position read the slots directly. postconstruct_ walks the filled slots, so phases have to be
 * added before it runs. setphase moves the whole stream into one phase.
 */
#include "orvan/streams/Stream.h"

#include <algorithm>
#include <string>

#include "orvan/persistency/MyCast.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Mass.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using Orvan::Utility::to_string;

namespace {

[[noreturn]] void refusePhase(const char* function, const char* condition) {
  throw ErrorRunTime(function, std::string("check failed: ") + condition);
}

}  // namespace

double Stream::minFlow_ = 2.220446049250313e-14;

// The three counters start at zero because addPhase uses them both as limits and as the offset of
// the next phase of that kind.
Stream::Stream(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root)
    : EdgeBase(defaults, id, store, parent, root),
      Ptot_(0.0, "Pa"),
      H_(0.0, "J/kmol"),
      S_(0.0, "J/kmol/K"),
      vtot_(0.0, "m3/kmol"),
      rhotot_(0.0, "kmol/m3"),
      T("T", "Temperature", 298.15, "K", nullptr),
      P("P", "Pressure", 101325.0, "Pa", nullptr),
      NITER_NLEFlash("NITER_NLEFlash", "Number of iterations for Flash", -1, nullptr),
      flowoption("flowoption", "Feed stream flow configuration", "Nx", nullptr),
      flashoption("flashoption", "Feed stream Flash configuration", "PT", nullptr) {
  ORVAN_LOG(3, "Entered");
  vphases_ = 0;
  lphases_ = 0;
  sphases_ = 0;
  addVariables();
  readParameters(store);
  T.setOutput();
  P.setOutput();
  ORVAN_LOG(4, "Done");
}

Stream::~Stream() = default;

void Stream::addVariables() {
  addVariable(T);
  addVariable(P);
  addVariable(NITER_NLEFlash);
  addVariable(flowoption);
  addVariable(flashoption);
}

// With no store the phase is created here as a child under tag; with a store the child has to
// exist under that tag already. The slot at index must exist too, since phases_ is not grown here.
// Each refusal throws before the map, the slots or the counters change.
Phase::Mass* Stream::addPhase(std::string type, std::string tag, std::string description,
                              unsigned int index, Persistency* store) {
  const char* function =
      "Phase::Mass* Stream::addPhase(std::string, std::string, std::string, unsigned int, "
      "Persistency*)";
  ORVAN_LOG(3, "Entered adding phase " << type);
  const bool created = store == nullptr;
  if (created) addChild(type, Orvan::Persistency::Defaults(tag, description));
  Phase::Mass* phase = my_cast<Phase::Mass*>(&at(tag), function);
  // A refused phase that was created here goes again, so the stream is left as it was.
  auto refuse = [&](const char* condition) {
    // Only a child made by this call is removed; one that was there before stays. The phase
    // pointer is not used after this, as refusePhase throws.
    if (created) prune(tag);
    refusePhase(function, condition);
  };
  if (representation() != phase->representation())
    refuse("representation() == Xphase->representation()");
  const bool listed = index < phases().size();
  switch (phase->phaseType()) {
    case PhaseType::vapor:
      ORVAN_LOG(4, "Vapor phase");
      if (!(vphases_ < 1)) refuse("vphases_ < 1");
      if (!listed) refuse("index < phases().size()");
      phasesmap[PhaseIndex::vapor] = static_cast<int>(index);
      phases_[index] = phase;
      phase->setPhaseIndex(PhaseIndex::vapor, 0);
      ++vphases_;
      break;
    case PhaseType::liquid: {
      ORVAN_LOG(4, "Liquid phase");
      if (!(lphases_ < 3)) refuse("lphases_ < 3");
      if (!listed) refuse("index < phases().size()");
      PhaseIndex key = PhaseIndex::liquid1;
      // The count before this phase is its offset from liquid1: the first liquid keeps liquid1,
      // and with one present the second moves on by one. The map key and the index set on the
      // phase come from the same count, so the counter may only rise after both.
      Orvan::Utility::increment(key, lphases_);
      phasesmap[key] = static_cast<int>(index);
      phases_[index] = phase;
      phase->setPhaseIndex(PhaseIndex::liquid1, lphases_);
      ++lphases_;
      break;
    }
    case PhaseType::solid: {
      ORVAN_LOG(4, "solid phase");
      if (!(sphases_ < 9)) refuse("sphases_ < 9");
      if (!listed) refuse("index < phases().size()");
      PhaseIndex key = PhaseIndex::solid1;
      Orvan::Utility::increment(key, sphases_);
      phasesmap[key] = static_cast<int>(index);
      phases_[index] = phase;
      phase->setPhaseIndex(PhaseIndex::solid1, sphases_);
      ++sphases_;
      break;
    }
    // A phase of another type is returned without a slot, a map entry or a count, so findPhase
    // does not reach it.
    default: ORVAN_LOG(4, "Unrecognized phase"); break;
  }
  return phase;
}

// A negative id gives the phases equal starting fractions; otherwise their fractions stay as they
// are. An Error from any step gets this function's name appended and goes on to the caller.
void Stream::postconstruct_(int id) try {
  const std::size_t n = phases().size();
  ORVAN_LOG(3, "Entered with " << n << " phases");
  std::vector<Value*> unknowns;
  std::vector<const double*> lower;
  std::vector<const double*> upper;
  for (Phase::Mass* phase : phases()) {
    if (phase == nullptr) continue;
    ORVAN_LOG(4, "Looking at phase " << phase->tag());
    if (id < 0) {
      ORVAN_LOG(4, "fraction = " << phase->fraction.toDouble());
      // n is the number of slots, so four slots give each phase 0.25. With no slots the loop does
      // not run and nothing is divided by zero.
      phase->fraction = One / static_cast<double>(n);
    }
    auto* generic = dynamic_cast<Phase::Generic*>(phase);
    if (generic == nullptr) continue;
    Phase::DensityUnknown* density = Phase::densityUnknown(generic->model());
    if (density == nullptr) continue;
    const PhaseType type = phase->phaseType();
    // The three lists grow together, so entry k of each belongs to the same phase. Phases that are
    // not Generic, or whose model has no density unknown, add nothing.
    unknowns.push_back(&density->unknown());
    lower.push_back(&density->lowerBound(type));
    upper.push_back(&density->upperBound(type));
  }
  setup_(unknowns, lower, upper);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

const std::vector<Phase::Mass*>& Stream::phases() const { return phases_; }

// The value is looked up by the phase's index through Fraction, not read from the phase's own
// fraction member.
const Value& Stream::phase_fraction(Phase::Mass* phase) const {
  return Fraction(phase->phaseIndex(), false);
}

// Returns null where no phase was entered under the index.
Phase::Mass* Stream::findPhase(const PhaseIndex& index) {
  ORVAN_LOG(3, "Entered for " << fullTag() << " of type " << type() << " with " << phases().size()
                              << " phases, looking for " << to_string(index));
  ORVAN_LOG(5, "Print out phasesmap");
  for (const auto& [key, position] : phasesmap)
    ORVAN_LOG(5, "phasesmap[" << to_string(key) << "] = " << position);
  ORVAN_LOG(5, "Print out phases");
  for (std::size_t i = 0; i < phases_.size(); ++i)
    ORVAN_LOG(5, "phases[" << i << "] = " << (phases_[i] ? phases_[i]->fullTag() : ""));
  const auto found = phasesmap.find(index);
  if (found == phasesmap.end()) {
    ORVAN_LOG(4, "not found");
    return nullptr;
  }
  ORVAN_LOG(4, "found: " << found->second);
  return phases_[static_cast<std::size_t>(found->second)];
}

// The position is the slot in phases_, the one phaseType and phaseIndex take; -1 means the index
// is absent and must not be passed on to them.
int Stream::findPhaseIndex(const PhaseIndex& index) const {
  ORVAN_LOG(3, "Entered for " << fullTag() << " of type " << type() << " with " << phases().size()
                              << " phases, looking for " << to_string(index));
  for (const auto& [key, position] : phasesmap)
    ORVAN_LOG(5, "phasesmap[" << to_string(key) << "] = " << position);
  const auto found = phasesmap.find(index);
  if (found == phasesmap.end()) {
    ORVAN_LOG(4, "not found");
    return -1;
  }
  ORVAN_LOG(4, "found: " << found->second);
  return found->second;
}

// The match is sought by the index each phase carries, not through phasesmap. The chosen phase
// gets fraction one and the composition of Tphase; every other phase gets zero for its fraction
// and its composition.
void Stream::setphase(const PhaseIndex& index) {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered for " << fullTag() << " looking for " << to_string(index));
  const std::vector<Phase::Mass*>& list = phases();
  const auto match = std::find_if(list.begin(), list.end(), [&](Phase::Mass* phase) {
    return phase != nullptr && phase->phaseIndex() == index;
  });
  // Refused before any phase is touched.
  if (match == list.end())
    throw ErrorBrowsing(function, tag(), type(), "PhaseIndex", to_string(index));
  const std::vector<Quantity>& total = Tphase->fracs();
  for (Phase::Mass* phase : list) {
    if (phase == nullptr) continue;
    ORVAN_LOG(4, "indexintegers_ it this one: " << to_string(phase->phaseIndex()));
    std::vector<Quantity>& fracs = phase->fracs();
    if (phase == *match) {
      ORVAN_LOG(4, "Yes, set it");
      phase->fraction = One;
      // The copy stops at the shorter of the two lists; entries of the phase beyond the total's
      // length keep their values.
      for (std::size_t i = 0; i < fracs.size() && i < total.size(); ++i) fracs[i] = total[i];
    } else {
      ORVAN_LOG(4, "No, set to zero");
      phase->fraction = Zero;
      for (Quantity& x : fracs) x = Zero;
    }
  }
}

// The position is not checked: it must lie from 0 to below the number of slots, and its slot must
// be filled.
PhaseType Stream::phaseType(int position) const {
  return phases()[static_cast<std::size_t>(position)]->phaseType();
}

PhaseIndex Stream::phaseIndex(int position) const {
  return phases()[static_cast<std::size_t>(position)]->phaseIndex();
}

int Stream::numberOfPhases(PhaseType type) const {
  switch (type) {
    case PhaseType::vapor: return vphases_;
    case PhaseType::liquid: return lphases_;
    case PhaseType::solid: return sphases_;
  }
  // Reached only for a value that is none of the three types above.
  throw ErrorBrowsing(__PRETTY_FUNCTION__, tag(), this->type(), "PhaseType", to_string(type));
}

// A message already on the stream is not added again, so a flash that meets the same failure
// repeatedly reports it once.
void Stream::recordError_(const std::string& message) const {
  const std::vector<std::string>& known = errors.value;
  if (std::find(known.begin(), known.end(), message) != known.end()) return;
  // The totals are const for the flash; the failure they find still belongs on the stream.
  const_cast<Stream*>(this)->setError(message);
}
