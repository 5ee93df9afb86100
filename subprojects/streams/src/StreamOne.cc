#include "orvan/streams/StreamOne.h"

#include <cmath>

#include "RequireModel.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::MassBalanceMode;

const std::string StreamOne::type_{StreamOne::typeName};

StreamOne::StreamOne(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      Stream(defaults, id, store, parent, root),
      Flash(),
      embeddedTypePhase("embeddedTypePhase", "Type of the embedded phase", "PhaseIdeal<vapor>",
                        nullptr) {
  const char* function =
      "StreamOne::StreamOne(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
      "Persistent*)";
  ORVAN_LOG(3, "Entered");
  addVariable(embeddedTypePhase);
  embeddedTypePhase = retrieveString(defaults, id, store, "embeddedTypePhase", " ");
  readParameters(store);
  phases_.resize(1);
  const std::string phaseType = embeddedTypePhase.value;
  Tphase = addPhase(phaseType, "Tphase", "Total phase", 0, store);
  // Every residual evaluation needs the phase's model: a type without one would only
  // fail later, on a null model.
  phase_ = requireModel(Tphase, phaseType, function);
  phaseX_ = &phase_->x;
  postconstruct_(static_cast<int>(id));
  appendtagof("StreamOne[" + Orvan::Utility::to_string(Tphase->phaseType()) + ":" + phaseType +
              "]:" + fullTag());
  ORVAN_LOG(4, "Done");
}

StreamOne::~StreamOne() = default;

Stream& StreamOne::operator=(const Stream& other) {
  Object::operator=(other);
  return *this;
}

Stream& StreamOne::operator=(Stream&& other) {
  Object::operator=(other);
  return *this;
}

std::unique_ptr<Node> StreamOne::clone() const {
  auto copy = std::make_unique<StreamOne>(defaults(), 0, nullptr, nullptr, nullptr);
  copy->Object::operator=(*this);
  copy->addVariables();
  return copy;
}

MassBalanceMode StreamOne::representation() const { return MassBalanceMode::Nx; }

void StreamOne::prepare_residuals() {
  prepare_Flash_residuals();
  sumx_ = Zero;
  for (const Quantity& x : phase_->x) sumx_ += x;
  ORVAN_LOG(4, "Now prepare residuals for phase " << phase_->fullTag());
  phase_->prepare(T_);
}

ObjectiveNleAd* StreamOne::objectiveFunction() { return this; }

int StreamOne::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t) { return 0; }

void StreamOne::go(Calculatable::SolutionMode mode, int level) {
  Stream::go(mode, level);
  const bool standalone = mode == Calculatable::automatic || mode == Calculatable::sequential;
  if (!standalone || !errors.value.empty()) return;
  const auto* eos = dynamic_cast<const Phase::EosInterface*>(&phase_->model());
  if (eos == nullptr || !(std::fabs(Tphase->totalFlow().toDouble()) > minFlow_)) return;
  if (const std::string why = eos->substituteAt(P_, T_, Vector(phase_->x), sumx_,
                                                Tphase->phaseType());
      !why.empty())
    setWarning(Tphase->fullTag() + ": " + why);
}
