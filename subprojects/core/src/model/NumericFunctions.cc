/*
 * Supplies the numeric helpers for models: clipping, near-equality, smooth cut-offs, friction
 * factors, mean temperature differences and pressure drops. Many work on Value, which carries
 * derivatives, so the branches matter for a solver as well as the numbers: several are built to
 * join without a jump. The last two functions choose their formula by an option string and throw
 * on an unknown one. calculateAverage writes only its result, whereas pressureDrop treats its
 * arguments as inputs or outputs depending on the option.
 */
#include "orvan/core/NumericFunctions.h"

#include <cmath>
#include <sstream>

#include "orvan/core/Model.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

// The NaN test comes last and sends NaN to hi, where clipdown sends it to lo. If lo exceeds hi, lo
// wins, because it is applied second.
void clipup(Value& x, const Value& lo, const Value& hi) {
  if (x > hi) x = hi;
  if (x < lo) x = lo;
  if (isNan(x)) x = hi;
}

void clipdown(Value& x, const Value& lo, const Value& hi) {
  if (x > hi) x = hi;
  if (x < lo) x = lo;
  if (isNan(x)) x = lo;
}

void clipabs(Value& x, const Value& limit) {
  if (isNan(x)) {
    x.value_rw().clear();
    return;
  }
  // A limit of zero means no limit, not a clip to zero; NaN has been dealt with before this.
  if (limit.toDouble() == 0.0) return;
  const Value bound = fabs(limit);
  if (x > bound)
    x = bound;
  else if (x < -bound)
    x = -bound;
}

bool neareps(double a, double b, double eps) {
  return std::fabs(a - b) < (std::fabs(a + b) + eps) * eps;
}

// The floor here is 1.0, where the double version uses eps. With eps 1e-3, the numbers 0 and 1e-4
// are near here (1e-4 against about 1e-3) but not there (1e-4 against about 1.1e-6).
bool neareps(Value a, Value b, double eps) {
  const double sum = (a + b).toDouble();
  const double difference = (a - b).toDouble();
  return std::fabs(difference) < eps * (1.0 + std::fabs(sum));
}

double pos(double x) { return x > 0.0 ? x : 0.0; }

double neg(double x) { return x < 0.0 ? x : 0.0; }

// Returns 1 on [0, 1] and decays to 0 on both sides. The fifth power makes the slope zero at 0 and
// 1, so the pieces join smoothly. At x = 2 the value is exp(-1), about 0.37, and the slope about
// -1.84. A null derivative pointer is allowed.
double flatten(double x, double* derivative) {
  double w = 1.0, d = 0.0;
  if (x > 1.0) {
    w = std::exp(-std::pow(x - 1.0, 5));
    d = -5.0 * std::pow(x - 1.0, 4) * w;
  } else if (x < 0.0) {
    w = std::exp(-std::pow(-x, 5));
    d = 5.0 * std::pow(-x, 4) * w;
  }
  if (derivative) *derivative = d;
  return w;
}

// Leaves pressures from 2c upwards unchanged and bends lower ones. At p = 2c the fraction gives 2c
// with slope 1; at p = 0 it gives 4c/3 with slope 1/9, which the straight line for negative p
// continues. Value and slope therefore match at both joints. The line itself reaches zero at p =
// -12c.
GenericActive<double> Ppositive(const GenericActive<double>& P) {
  const double c = pmin;
  const double p = P.val();
  if (p < 0.0) {
    GenericActive<double> r = P.adval();
    r /= 9.0;
    r += 4.0 * c / 3.0;
    return r;
  }
  if (p < 2.0 * c) return c * (P - 4.0 * c) / (P - 3.0 * c);
  return P;
}

Value Ppositive(const Value& P) {
  const double p = P.toDouble();
  // Same three pieces as above; the line is built from the raw number and derivatives, with the
  // unit of Pmin put back.
  if (p < 0.0) return Value(P.value().adval(), Pmin.packedUnit()) / 9.0 + 4.0 * Pmin / 3.0;
  if (p < 2.0 * Pmin.toDouble()) return Pmin * (P - 4.0 * Pmin) / (P - 3.0 * Pmin);
  return P;
}

namespace {

// One Newton step on Colebrook-White from a good first estimate: a turbulent law only.
Value colebrookFactor(const Value& Re, const Value& e) {
  // A estimates 1/sqrt(f), and s / Re is the argument of the Colebrook-White logarithm. The 2.18
  // is 2 * 2.51 / ln(10), from the derivative of that logarithm. B is the corrected 1/sqrt(f),
  // hence the double division at the end.
  const Value A = (0.774 * log(Re) - 1.41) / (1.0 + 1.32 * sqrt(e));
  const Value s = (1.0 / 3.7) * Re * e + 2.51 * A;
  const Value B = A - (A + 2.0 * log10(s / Re)) / (1.0 + 2.18 / s);
  return (1.0 / B) / B;
}

}  // namespace

Value frictionFactor(const Value& Re, Value e) {
  if (Re.toDouble() <= 0.0) return Zero;
  // The relative roughness is held within 1e-6 and 0.05: a smooth pipe given as 0 is computed as
  // 1e-6.
  if (e < 1e-6)
    e = 1e-6;
  else if (e > 0.05)
    e = 0.05;
  const double re = Re.toDouble();
  if (re >= turbulentReynolds) return colebrookFactor(Re, e);
  // Hagen-Poiseuille: Colebrook-White knows nothing of laminar flow (at Re 300 it gives half).
  const Value laminar = 64.0 / Re;
  if (re <= laminarReynolds) return laminar;
  // Between the two the flow is neither: weighted linearly in Re, continuous at both ends.
  const Value w = (Re - laminarReynolds) / (turbulentReynolds - laminarReynolds);
  return (1.0 - w) * laminar + w * colebrookFactor(Re, e);
}

namespace {

constexpr double eps = 2.220446049250313e-16;  // 2^-52

// A value in kelvin with the given number and the derivatives of `slopes`.
Value kelvin(double number, const Value& slopes) {
  GenericActive<double> a = slopes.value().adval();
  a += number;
  return Value(a, std::string("K"));
}

// Needs a nonzero argument. The two lift branches pass the difference whose magnitude is above the
// threshold.
double sign(const Value& x) { return x.toDouble() / std::fabs(x.toDouble()); }

Value lmtd(const Value& a, const Value& b) {
  // Equal differences would give 0 / 0 in the logarithmic formula, so nearly equal ones use the
  // arithmetic mean, its limit.
  if (neareps(a, b, 1e-8)) return (a + b) / 2.0;
  return (a - b) / log(a / b);
}

}  // namespace

void calculateAverage(const std::string& option, const Value& a, const Value& b, Value& result) {
  const Value mean = (a + b) / 2.0;
  if (option == "linear") {
    result = mean;
  } else if (option == "linearClipped") {
    // With opposite signs the mean could cancel out, so half of the larger difference is used: 10
    // and -4 give 5, not 3.
    if ((a * b).toDouble() < 0.0)
      result = std::fabs(a.toDouble()) > std::fabs(b.toDouble()) ? a / 2.0 : b / 2.0;
    else
      result = mean;
  } else if (option == "LMTD") {
    // The logarithm needs a positive ratio. Otherwise the result is a tiny positive number that
    // keeps the slopes of the mean.
    if ((a * b).toDouble() <= 0.0)
      result = kelvin(eps, mean);
    else
      result = lmtd(a, b);
  } else if (option == "LmtdClipped") {
    const double threshold = 0.5;
    const double fa = std::fabs(a.toDouble()), fb = std::fabs(b.toDouble());
    // The difference of smaller magnitude is lifted to threshold with the other's sign, a
    // constant: carrying the slopes of the difference it stands for, the mean's slopes were
    // not its own, and a Newton solve through the lifted branch stalled.
    auto liftA = [&] {
      const Value J(threshold * sign(b), "K");
      result = ((J - b) / (a - b)) * (J - b) / log(J / b);
    };
    auto liftB = [&] {
      const Value J(threshold * sign(a), "K");
      result = ((a - J) / (a - b)) * (a - J) / log(a / J);
    };
    // Small differences are tested before signs. For a = 0.2 and b = 10, a is lifted to 0.5: the
    // log mean of 0.5 and 10 is 3.17, and the factor 9.5 / 9.8 brings it to about 3.07.
    // Differences of opposite sign, both above the threshold, have the smaller one lifted.
    if (fa <= threshold && fb <= threshold)
      result = kelvin(eps, mean);
    else if (fa <= threshold)
      liftA();
    else if (fb <= threshold)
      liftB();
    else if ((a * b).toDouble() > 0.0)
      result = lmtd(a, b);
    else if (fb >= fa)
      liftA();
    else
      liftB();
  } else if (option == "CSTR") {
    result = b;
  } else {
    throw ErrorBrowsing(
        "void calculateAverage(const std::string&, const Value&, const Value&, "
        "Value&)",
        "", "", "MTD option", option);
  }
}

void pressureDrop(Model* model, std::string option, Value& deltaP, const Value& deltaPMax,
                  const Value& beta, const Value& inP, Value& P, Value& K, const Value& flow,
                  std::string caller) {
  const Value limit = deltaPMax * beta;
  // Without flow the coefficient is undefined; it keeps its value rather than becoming
  // infinite or NaN and poisoning the unknowns that depend on it.
  const bool flowing = flow.toDouble() != 0.0;
  if (option == "D") {
    // Only P is clipped: deltaP keeps the requested value, and K below is computed from that
    // value.
    if (deltaP > limit) {
      P = inP - limit;
      model->setWarning("DeltaP clipped");
    } else {
      P = inP - deltaP;
    }
    if (flowing) K = deltaP / flow / flow;
  } else if (option == "P") {
    // No clipping for a given outlet pressure, and a P above inP gives a negative deltaP.
    deltaP = inP - P;
    if (flowing) K = deltaP / flow / flow;
  } else if (option == "K") {
    deltaP = K * flow * flow;
    if (deltaP > limit) {
      // Joins the unclipped branch: where deltaP equals the limit, the square root equals the flow
      // and the drop is beta * deltaPMax. For beta between 0 and 1 it then approaches deltaPMax
      // without reaching it. With beta 0.9 and deltaPMax 10, clipping starts at a drop of 9, and
      // twice that flow gives about 9.47.
      P = inP - deltaPMax * flow / (flow + ((1.0 - beta) / beta) * sqrt(beta * deltaPMax / K));
      model->setWarning("DeltaP clipped");
    } else {
      P = inP - deltaP;
    }
  } else {
    throw ErrorBrowsing(
        "void pressureDrop(Model*, std::string, Value&, const Value&, const "
        "Value&, const Value&, Value&, Value&, const Value&, std::string)",
        caller, "pressure option", option);
  }
  if (model->logs(4, -1)) {
    std::ostringstream line;
    line << "deltaP = ";
    deltaP.print_(line) << " deltaPMax = ";
    deltaPMax.print_(line) << " inP = ";
    inP.print_(line) << " P = ";
    P.print_(line);
    writeLogLine(__PRETTY_FUNCTION__, 4, line.str());
  }
}
