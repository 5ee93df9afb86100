#include "composites/CompositeInputs.h"

#include <cmath>
#include <sstream>

#include "orvan/core/Model.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace compositeinputs {
namespace {
std::string number(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0.0 ? "inf" : "-inf";
  std::ostringstream os;
  os.precision(12);
  os << x;
  return os.str();
}
}  // namespace

bool Range::contains(double x) const {
  if (!std::isfinite(x)) return false;
  return (loClosed ? x >= lo : x > lo) && (hiClosed ? x <= hi : x < hi);
}

std::string Range::text() const {
  return std::string(loClosed && std::isfinite(lo) ? "[" : "(") + number(lo) + ", " + number(hi) +
         (hiClosed && std::isfinite(hi) ? "]" : ")");
}

}  // namespace compositeinputs

bool CompositeInputs::operator()(const std::string& name, double value,
                                 const compositeinputs::Range& range) {
  if (range.contains(value)) return true;
  const std::string fault =
      name + " = " + compositeinputs::number(value) + " must lie in " + range.text();
  unit_.setError(fault);
  faults_ += (faults_.empty() ? "" : "; ") + fault;
  return false;
}

bool CompositeInputs::operator()(const std::string& name, const Value& value,
                                 const compositeinputs::Range& range) {
  return (*this)(name, value.toDouble(), range);
}

void CompositeInputs::done() const {
  if (!faults_.empty()) throw ErrorRunTime(function_, unit_.fullTag() + ": " + faults_);
}
