#pragma once
// The phases over the activity-coefficient models: PhaseGeneric<T> plus the read-out of an
// activity coefficient. A clone or copy is again a PhaseActivity<T>, so it keeps gamma; a
// restored phase comes back as one through the registry. The activity phases offer no
// construction option; their phase type stays "liquid" unless a caller's "typeP" says else.
#include <memory>
#include <string>
#include <string_view>

#include "orvan/phases/ActivityInterface.h"
#include "orvan/phases/PhaseGeneric.h"
#include "orvan/utility/Error.h"

template <class T>
class PhaseActivity : public PhaseGeneric<T> {
public:
  PhaseActivity(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root)
      : PhaseGeneric<T>(std::move(defaults), id, store, parent, root) {}
  PhaseActivity(const PhaseActivity& other) : PhaseGeneric<T>(other) {}
  PhaseActivity(PhaseActivity&& other)
      : PhaseGeneric<T>(static_cast<const PhaseActivity&>(other)) {}
  ~PhaseActivity() override = default;

  const std::string& type() const override { return type_; }
  std::unique_ptr<Node> clone() const override { return std::make_unique<PhaseActivity>(*this); }

  // The activity coefficient of component i as the model last computed it, dimensionless,
  // with its derivatives. An index outside the components raises ErrorRunTime.
  Value gamma(int i) const {
    const auto& model =
        static_cast<const Phase::Activity::Interface&>(static_cast<const T&>(this->model()));
    return Value(model.gamma(i), dimensionlessUnit);
  }

  static constexpr std::string_view typeName = T::phaseTypeName;
  static const std::string type_;
};
