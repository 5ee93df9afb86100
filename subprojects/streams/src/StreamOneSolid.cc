/*
 * Models a stream of one fluid phase, of a type chosen by a stored parameter, that carries solids
 * which take no part in any equilibrium. Each preparation of the residuals splits the total
 * composition into fluid and solid before the fluid's model is prepared, so the flash itself only
 * has to deal with the fluid. solveFlash then checks the converged end against the fluid's falling
 * branches, and go adds a warning about the fluid where one applies.
 */
#include "orvan/streams/StreamOneSolid.h"

#include "RequireModel.h"
#include "RisingRoot.h"
#include "SubstituteWarning.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/Total.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::PhaseIndex;

const std::string StreamOneSolid::type_{StreamOneSolid::typeName};

StreamOneSolid::StreamOneSolid(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      Stream(defaults, id, store, parent, root),
      Flash(),
      embeddedTypePhase("embeddedTypePhase", "Type of the embedded fluid phase",
                        "PhaseIdeal<vapor>", nullptr) {
  const char* function =
      "StreamOneSolid::StreamOneSolid(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
      "Persistent*, Persistent*)";
  ORVAN_LOG(3, "Entered");
  addVariable(embeddedTypePhase);
  embeddedTypePhase = retrieveString(defaults, id, store, "embeddedTypePhase", " ");
  readParameters(store);
  // Fluid and solid take slots 0 and 1. The total phase is a separate object with an index outside
  // these two, unlike in StreamOne, where the only phase is also the total one.
  phases_.resize(2);
  const std::string fluidType = embeddedTypePhase.value;
  Tphase = addPhase("PhaseTotal", "Tphase", "Total phase", 4294967295u, store);
  my_cast<Phase::Total*>(Tphase, function)->setStream(this);
  Xphase_ = addPhase(fluidType, "Xphase", "Fluid phase", 0, store);
  Sphase_ = addPhase("PhaseIdeal<solid>", "Sphase", "Solid phase", 1, store);
  Tproperties_ = my_cast<Phase::MassMolarProperties*>(Tphase, function);
  Sgeneric_ = &Phase::Generic::require(Sphase_, function);
  // Every residual evaluation needs the fluid phase's model.
  Xgeneric_ = requireModel(Xphase_, fluidType, function);
  // StreamOne points this at its phase's composition. Here the fluid's composition differs from
  // the total one as soon as solids are present.
  phaseX_ = nullptr;
  postconstruct_(static_cast<int>(id));
  appendtagof("StreamOneSolid[" + Orvan::Utility::to_string(Xphase_->phaseType()) + ":" +
              fluidType + "]:" + fullTag());
  ORVAN_LOG(4, "Done");
}

StreamOneSolid::~StreamOneSolid() = default;

Stream& StreamOneSolid::operator=(const Stream& other) {
  Object::operator=(other);
  return *this;
}

// The named parameter is an lvalue, so this assigns just as the overload above does.
Stream& StreamOneSolid::operator=(Stream&& other) {
  Object::operator=(other);
  return *this;
}

// The copy starts with id 0 and without store, parent or root; its values come from the assignment
// that follows.
std::unique_ptr<Node> StreamOneSolid::clone() const {
  auto copy = std::make_unique<StreamOneSolid>(defaults(), 0, nullptr, nullptr, nullptr);
  copy->Object::operator=(*this);
  copy->addVariables();
  return copy;
}

MassBalanceMode StreamOneSolid::representation() const { return MassBalanceMode::Nx; }

// The order matters: the split fills the fluid's composition, and both the sum and the fluid's
// model read it. The sum restarts from zero on each call, or it would grow from one evaluation to
// the next.
void StreamOneSolid::prepare_residuals() {
  prepare_Flash_residuals();
  calculateInertSolids(Tproperties_->x, Sgeneric_->x, MutableVector(Xgeneric_->x),
                       Sphase_->fraction, Xphase_->fraction);
  sumx_ = Zero;
  for (const Quantity& x : Xgeneric_->x) sumx_ += x;
  ORVAN_LOG(4, "Now prepare residuals for phase " << Xgeneric_->fullTag());
  Xgeneric_->prepare(T_);
}

// The warning is left to standalone solutions that ended without errors. It uses the sum of fluid
// fractions that prepare_residuals stored last.
void StreamOneSolid::go(Calculatable::SolutionMode mode, int level) {
  Stream::go(mode, level);
  const bool standalone = mode == Calculatable::automatic || mode == Calculatable::sequential;
  if (!standalone || !errors.value.empty()) return;
  if (const std::string why = substituteWarning(*Xgeneric_, P_, T_, sumx_, minFlow_); !why.empty())
    setWarning(why);
}

int StreamOneSolid::solveFlash(bool simultaneous, bool skip) try {
  const int code = Flash::solveFlash(simultaneous, skip);
  // A simultaneous or skipped solution returns its code as it is; the checks below are for a flash
  // solved here on its own.
  if (simultaneous || skip) return code;
  if (flashMode_ == Orvan::Utility::FlashMode::PT) {
    // A PT end the falling liquid refuses is settled on that refusal.
    if (const auto falling =
            RisingRoot::refuseFallingPt(*this, *Xgeneric_, Xphase_->fullTag(), outcome()))
      return settle_(*falling);
    return code;
  }
  // With T unknown, the solve may have ended on a root where the fluid's enthalpy or entropy falls
  // with temperature. The repeat solve names Flash explicitly: a plain solveFlash would enter this
  // override again and nest the check.
  return RisingRoot::apply(
      *this, *this, T_, hOffset_, sOffset_, Xphase_->fullTag(),
      RisingRoot::presetLiquid(*Xgeneric_), outcome(),
      [this] { return Flash::solveFlash(false, false); }, risingRootScan_);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

ObjectiveNleAd* StreamOneSolid::objectiveFunction() { return this; }

// The single fluid phase and the inert solid have no equilibrium conditions between them, so the
// residual vector is left untouched.
int StreamOneSolid::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t) { return 0; }

// A phase the stream does not have counts as empty: with a vapour as the fluid, asking for liquid1
// gives Zero.
const Value& StreamOneSolid::Fraction(PhaseIndex index, bool) const {
  ORVAN_LOG(3, "Entered");
  if (index == Xphase_->phaseIndex()) return Xphase_->fraction;
  if (index == Sphase_->phaseIndex()) return Sphase_->fraction;
  return Zero;
}

// Unlike Fraction, this throws for a phase the stream does not have, since there is no composition
// to return for it.
Vector StreamOneSolid::X(PhaseIndex index) const {
  ORVAN_LOG(3, "Entered");
  if (index == Xphase_->phaseIndex()) return Vector(Xgeneric_->x);
  if (index == Sphase_->phaseIndex()) return Vector(Sgeneric_->x);
  throw ErrorBrowsing(__PRETTY_FUNCTION__, tag(), type(), "PhaseIndex",
                      Orvan::Utility::to_string(index));
}
