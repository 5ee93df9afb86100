#include "orvan/core/ObjectiveNleAuto.h"

#include <cmath>

#include "orvan/core/Jacobian.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/BaseActive.h"

// Lines of the equation systems are written from verbosity level + 2 on: ORVAN_LOG_ADJ with
// the adjustment -2.

ObjectiveNleAuto::ObjectiveNleAuto(std::string tag) : tagof_(std::move(tag)) {
  ORVAN_LOG_ADJ(3, -2, "Entered for " << tagof_);
}

ObjectiveNleAuto::~ObjectiveNleAuto() = default;

unsigned ObjectiveNleAuto::size() const {
  ORVAN_ASSERT(xp_.size() == residuals.size());
  return static_cast<unsigned>(xp_.size());
}

void ObjectiveNleAuto::addUnknown(Value* value, const std::string& tag) {
  residuals.emplace_back();
  xp_.push_back(value);
  tags_.push_back(tag);
}

void ObjectiveNleAuto::changeUnknown(unsigned i, Value* value, const std::string& tag) {
  xp_[i] = value;
  tags_[i] = tag;
}

void ObjectiveNleAuto::appendtagof(const std::string& s) {
  tagof_ += "/";
  tagof_ += s;
}

bool ObjectiveNleAuto::init(double* x) {
  bool missing = false;
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) {
    if (xp_[i]) {
      x[i] = xp_[i]->toDouble();
      ORVAN_LOG_ADJ(4, -2, "Initting unknown[" << i << "] " << tags_[i] << " = " << x[i]);
    } else {
      ORVAN_LOG_ADJ(4, -2, "Impossible to init unknown[" << i << "] " << tags_[i]);
      missing = true;
    }
  }
  return missing;
}

void ObjectiveNleAuto::setx(unsigned i, Value& v) { xp_[i]->set(v); }

void ObjectiveNleAuto::setValue(unsigned i, double v) { xp_[i]->value_rw().Val() = v; }

void ObjectiveNleAuto::setActive(unsigned i) { xp_[i]->value_rw().setActive(static_cast<int>(i)); }

void ObjectiveNleAuto::copyresults(double* x) {
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) xp_[i]->value_rw() = x[i];
}

void ObjectiveNleAuto::clearderivatives() {
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) xp_[i]->value_rw().clearderivative();
}

void ObjectiveNleAuto::inactivate() {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) xp_[i]->value_rw().setInactive(static_cast<int>(i));
}

void ObjectiveNleAuto::print() const {
  ORVAN_LOG_ADJ(1, -2, "Listing unknowns");
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i)
    ORVAN_LOG_ADJ(1, -2, i << " - " << tags_[i] << " = " << xp_[i]->value().printFull());
}

void ObjectiveNleAuto::pushContext_() {
  BaseActive::rollContext(static_cast<int>(size()));
  contextPushed_ = true;
}

void ObjectiveNleAuto::popContext_() {
  contextPushed_ = false;
  BaseActive::unRollContext();
}

void ObjectiveNleAuto::abandonEvaluation_() {
  if (!contextPushed_) return;
  inactivate();
  popContext_();
}

void ObjectiveNleAuto::operator()(double* x, double* y, Jacobian* J) {
  ORVAN_LOG_ADJ(3, -2, "Entered for " << tagof_);
  try {
    EvaluationGuard guard(*this);
    prepare_(x, J);
    calculateResiduals(residuals, 0);
    packResults_(x, y, J);
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void ObjectiveNleAuto::scalex(double*) {}

void ObjectiveNleAuto::unscalex(double* x) {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  EvaluationGuard guard(*this);
  pushContext_();
  copyresults(x);
  clearderivatives();
  calculateResiduals(residuals, 0);
  inactivate();
  popContext_();
}

void ObjectiveNleAuto::prepare_(double* x, Jacobian* J) {
  const unsigned n = size();
  ORVAN_LOG_ADJ(3, -2, "Entered with size = " << n);
  if (J) {
    ORVAN_LOG_ADJ(4, -2, "Setting " << n << " active variables");
    pushContext_();
    for (unsigned i = 0; i < n; ++i) {
      ORVAN_LOG_ADJ(4, -2, "Activating unknown[" << i << "] " << tags_[i]);
      setActive(i);
    }
  }
  for (unsigned i = 0; i < n; ++i) {
    setValue(i, x[i]);
    ORVAN_LOG_ADJ(4, -2,
                  "unknown[" << i << "] " << tags_[i] << " = " << xp_[i]->value().printFull());
  }
  ORVAN_LOG_ADJ(4, -2, "done");
}

void ObjectiveNleAuto::packResults_(double*, double* y, Jacobian* J) {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  const unsigned n = size();
  std::vector<double> sums(n, 0.0);
  if (!writeResults_(y, J, std::vector<double>(n, 1.0).data(), sums.data())) return;
  for (unsigned j = 0; j < n; ++j)
    if (sums[j] == 0.0)
      ORVAN_LOG_ADJ(1, -2, "Variable " << j << " has no effect on any equation: singularity");
  releaseUnknowns_();
}

bool ObjectiveNleAuto::writeResults_(double* y, Jacobian* J, const double* scales,
                                     double* sums) {
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) {
    ORVAN_LOG_ADJ(4, -2, "y[" << i << "] = " << residuals[i].value().printFull());
    y[i] = residuals[i].toDouble();
  }
  if (!J) return false;
  ORVAN_ASSERT(size() == J->size());
  J->clear();
  J->setcolumns(residuals, scales, sums);
  return true;
}

void ObjectiveNleAuto::releaseUnknowns_() {
  inactivate();
  ORVAN_LOG_ADJ(4, -2, "Unsetting " << size() << " active variables");
  popContext_();
}

int ObjectiveNleAuto::zero_residuals(std::vector<Value>& residuals, uint32_t offset) {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) {
    ORVAN_LOG_ADJ(4, -2, "xp_[" << i << "] = " << xp_[i]->value().printFull());
    residuals[offset + i] = Zero + xp_[i]->value().adval();
    ORVAN_LOG_ADJ(4, -2, "y[" << i << "] = " << residuals[offset + i].value().printFull());
  }
  ORVAN_LOG_ADJ(4, -2, "Done");
  return static_cast<int>(n);
}
