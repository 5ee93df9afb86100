/*
 * Keeps the state an activity model shares with its users: the coefficients, the temperature and
 * the excess properties. A model stores the temperature with setTemp_ and writes coefficients
 * through setGamma_, after which gamma and lnKgamma read them.
 */
#include "orvan/phases/ActivityInterface.h"

#include <string>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Error.h"

namespace Phase::Activity {

Interface::Interface()
    : gamma_(static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0), Active(0.0)),
      T_(0.0),
      HE_(0.0, "J/kmol"),
      CpE_(0.0, "J/(kmol*K)"),
      SE_(0.0, "J/(kmol*K)"),
      gE_(0.0),
      dgEdT_(0.0),
      d2gEdT2_(0.0),
      hE_(0.0),
      cpE_(0.0),
      sE_(0.0) {}

Interface::~Interface() = default;

// Natural logarithm of kvli times gamma: 2 and 1.5 give ln 3, about 1.099. It reads gamma_ without
// a range check, so i must be a valid component index.
Value Interface::lnKgamma(int i, const Value& T, const Value& P) const {
  return log(components[i]->kvli(T, P) *
             Value(gamma_[static_cast<std::size_t>(i)], dimensionlessUnit));
}

void Interface::setTemp_(const Value& T) {
  // The temperature is kept twice: T_ as a bare number for the model equations, Temp_ with its
  // unit for results that carry one.
  T_ = T.value();
  Temp_ = T;
}

namespace {
void requireIndex(int i, std::size_t count, const char* function) {
  if (i < 0 || static_cast<std::size_t>(i) >= count)
    throw ErrorRunTime(function, "component index " + std::to_string(i) + " outside the " +
                                     std::to_string(count) + " activity coefficients");
}
}  // namespace

const Active& Interface::gamma(int i) const {
  requireIndex(i, gamma_.size(), __PRETTY_FUNCTION__);
  return gamma_[static_cast<std::size_t>(i)];
}

Active& Interface::setGamma_(int i) {
  requireIndex(i, gamma_.size(), __PRETTY_FUNCTION__);
  return gamma_[static_cast<std::size_t>(i)];
}

}  // namespace Phase::Activity
