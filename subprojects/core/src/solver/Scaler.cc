/*
 * Maps a variable between its own range and a scaled one, in one of several modes, and gives the
 * slope of each mapping. setup checks the bounds for the chosen mode and derives the midpoints,
 * widths and mode constants; the conversions only read them, so new bounds have to go through
 * setup. X goes from x to the scaled value and x goes back, while dX and dx are the derivatives of
 * these two. A formula changed in one of the four must be changed in the others too, or they stop
 * matching.
 */
#include "orvan/core/Scaler.h"

#include <cmath>

#include "orvan/utility/Error.h"

using Orvan::Utility::ScalingMode;

namespace {
const double halfPi = 1.5707963267948966;
// below this an offset from the centre counts as zero (100 machine epsilons)
const double small = 2.220446049250313e-14;
// shift of the centre that avoids 0/0 in the arctangent-power derivative
const double centreShift = 2.220446049250313e-13;

// Being noreturn, it can close the conversion functions: a mode without a case falls out of their
// switch and ends here instead of returning nothing.
[[noreturn]] void unknownMode(const char* function, ScalingMode mode) {
  throw ErrorSmartEnum(function, "scaling mode", Orvan::Utility::to_string(mode));
}
}  // namespace

Scaler::Scaler(const ScalingMode& mode, double xmin, double xmax, double ymin, double ymax) {
  setup(mode, xmin, xmax, ymin, ymax);
}

void Scaler::setup(const ScalingMode& mode, double xmin, double xmax, double ymin, double ymax) {
  // Everything goes into a copy first: a failed check must not leave this
  // scaler with new bounds and stale mode constants.
  Scaler s = *this;
  s.mode_ = mode;
  s.xmin_ = xmin;
  s.xmax_ = xmax;
  s.ymin_ = ymin;
  s.ymax_ = ymax;
  s.xmid_ = (xmin + xmax) * 0.5;
  s.ymid_ = (ymin + ymax) * 0.5;
  s.deltax_ = xmax - xmin;
  s.deltay_ = ymax - ymin;
  // The widths and the logarithms of the bound ratios serve as divisors, so equal bounds are
  // refused in every mode, even noscaling.
  if (xmin == xmax) throw ErrorScaler(__PRETTY_FUNCTION__, "xmin and xmax must be different");
  if (ymin == ymax) throw ErrorScaler(__PRETTY_FUNCTION__, "ymin and ymax must be different");
  switch (mode) {
    case ScalingMode::noscaling:
    case ScalingMode::linear: break;
    case ScalingMode::power:
      if (xmin == 0)
        throw ErrorScaler(__PRETTY_FUNCTION__,
                          "xmin must be non-null with Orvan::Utility::ScalingMode::power");
      if (xmax == 0)
        throw ErrorScaler(__PRETTY_FUNCTION__,
                          "xmax must be non-null with Orvan::Utility::ScalingMode::power");
      if (xmin * xmax <= 0)
        throw ErrorScaler(
            __PRETTY_FUNCTION__,
            "xmin and xmax must have the same sign with Orvan::Utility::ScalingMode::power");
      if (ymin == 0)
        throw ErrorScaler(__PRETTY_FUNCTION__,
                          "ymin must be non-null with Orvan::Utility::ScalingMode::power");
      if (ymax == 0)
        throw ErrorScaler(__PRETTY_FUNCTION__,
                          "ymax must be non-null with Orvan::Utility::ScalingMode::power");
      if (ymin * ymax <= 0)
        throw ErrorScaler(
            __PRETTY_FUNCTION__,
            "ymin and ymax must have the same sign with Orvan::Utility::ScalingMode::power");
      // This exponent takes both ends onto the scaled bounds. For x from 1 to 100 and y from 1 to
      // 10 it is ln(0.1) / ln(0.01) = 0.5, so x = 25 gives sqrt(0.25) * 10 = 5. Since ymin differs
      // from ymax it is not 0, and its inverse k2_ exists.
      s.k1_ = std::log(ymin / ymax) / std::log(xmin / xmax);
      s.k2_ = 1.0 / s.k1_;
      break;
    // The tangent of k1_ is half the scaled width, so the ends meet the scaled bounds: for y from
    // 0 to 2, k1_ = atan(1) and X runs from 1 - 1 = 0 to 1 + 1 = 2.
    case ScalingMode::arctangent: s.k1_ = std::atan(s.deltay_ * 0.5); break;
    // With a quarter turn at each end the tangent grows without limit towards xmin and xmax; ymin
    // and ymax then fix only the centre.
    case ScalingMode::arctangentExclusive: s.k1_ = halfPi; break;
    case ScalingMode::arctangentpower:
      s.k1_ = std::atan(s.deltay_ * 0.5);
      s.k3_ = 1.5;
      break;
    // The scaled width sets just the steepness here: X passes ymin and ymax inside the x range and
    // grows without limit towards its ends.
    case ScalingMode::rational: s.k1_ = s.deltay_ / 10.0; break;
    case ScalingMode::log:
      if (xmin == 0)
        throw ErrorScaler(__PRETTY_FUNCTION__,
                          "xmin must be non-null with Orvan::Utility::ScalingMode::log");
      if (xmax == 0)
        throw ErrorScaler(__PRETTY_FUNCTION__,
                          "xmax must be non-null with Orvan::Utility::ScalingMode::log");
      if (xmin * xmax <= 0)
        throw ErrorScaler(
            __PRETTY_FUNCTION__,
            "xmin and xmax must have the same sign with Orvan::Utility::ScalingMode::log");
      break;
    default: unknownMode(__PRETTY_FUNCTION__, mode);
  }
  *this = s;
}

// Reruns the whole setup, because k1_ depends on the scaled bounds in several modes.
void Scaler::setup(double ymin, double ymax) { setup(mode_, xmin_, xmax_, ymin, ymax); }

double Scaler::X(double x) const {
  switch (mode_) {
    case ScalingMode::noscaling: return x;
    case ScalingMode::linear: return (x - xmin_) / deltax_ * deltay_ + ymin_;
    case ScalingMode::power: return std::pow(x / xmax_, k1_) * ymax_;
    case ScalingMode::arctangent:
    case ScalingMode::arctangentExclusive:
      return (0.5 * deltay_ + ymin_) + std::tan((x - xmid_) * 2.0 / deltax_ * k1_);
    case ScalingMode::arctangentpower: {
      const double t = std::tan((x - xmid_) * 2.0 / deltax_ * k1_);
      const double v = 2.0 * t / deltay_;
      const double b = 0.5 * deltay_ + ymin_;
      // v is 1 at xmax and -1 at xmin, so the power bends the curve between the ends without
      // moving them. The halves are computed apart because pow of a negative base with the
      // exponent 1.5 is NaN.
      if (v > 0) return b + deltay_ * std::pow(v, k3_) * 0.5;
      return b - deltay_ * std::pow(-v, k3_) * 0.5;
    }
    case ScalingMode::rational: return ymid_ + (x - xmid_) * k1_ / ((x - xmin_) * (xmax_ - x));
    case ScalingMode::log:
      // Equal ratios of x become equal steps: for x from 1 to 1000 and y from 0 to 3, x = 100
      // gives 3 * ln(100) / ln(1000) = 2.
      return (ymax_ - ymin_) * std::log(x / xmin_) / std::log(xmax_ / xmin_) + ymin_;
  }
  unknownMode(__PRETTY_FUNCTION__, mode_);
}

double Scaler::x(double X) const {
  switch (mode_) {
    case ScalingMode::noscaling: return X;
    case ScalingMode::linear: return deltax_ * (X - ymin_) / deltay_ + xmin_;
    case ScalingMode::power: return std::pow(X / ymax_, k2_) * xmax_;
    case ScalingMode::arctangent:
    case ScalingMode::arctangentExclusive:
      return std::atan((X - ymin_) - 0.5 * deltay_) * deltax_ / k1_ * 0.5 + xmid_;
    case ScalingMode::arctangentpower: {
      const double u = (X - ymin_) - 0.5 * deltay_;
      const double v = 2.0 * u / deltay_;
      const double s = v >= 0 ? std::pow(v, 1.0 / k3_) * deltay_ * 0.5
                              : std::pow(-v, 1.0 / k3_) * (-deltay_) * 0.5;
      return std::atan(s) * deltax_ / k1_ * 0.5 + xmid_;
    }
    case ScalingMode::rational: {
      const double u = X - ymid_;
      // At the centre itself the next line would divide by 0.
      if (std::fabs(u) < small) return xmid_;
      const double b = k1_ / u / deltax_;
      // sqrt(b^2 + 1) - b for b > 0 and -b - sqrt(b^2 + 1) otherwise, written
      // without the difference of two large numbers: near the centre b is huge.
      const double root = std::sqrt(b * b + 1.0);
      // s is the offset from the centre in half widths, the root of s^2 + 2bs - 1 = 0 that lies
      // between -1 and 1. For x from 0 to 2, k1_ = 1 and u = 2/3, b is 0.75 and root 1.25, so s =
      // 1 / 2 and x = 1.5.
      const double s = b > 0 ? 1.0 / (root + b) : -1.0 / (root - b);
      return s * (deltax_ * 0.5) + xmid_;
    }
    case ScalingMode::log: {
      const double L = std::log(xmax_ / xmin_);
      return std::exp(L * X / (ymax_ - ymin_) - ymin_ * L / (ymax_ - ymin_)) * xmin_;
    }
  }
  unknownMode(__PRETTY_FUNCTION__, mode_);
}

double Scaler::dX(double x) const {
  switch (mode_) {
    case ScalingMode::noscaling: return 1.0;
    case ScalingMode::linear: return deltay_ / deltax_;
    case ScalingMode::power: return std::pow(x / xmax_, k1_) * (ymax_ * k1_) / x;
    case ScalingMode::arctangent:
    case ScalingMode::arctangentExclusive: {
      const double w = (x - xmid_) * (2.0 * k1_) / deltax_;
      const double c = 1.0 / std::cos(w);
      return c * c * (2.0 * k1_) / deltax_;
    }
    case ScalingMode::arctangentpower: {
      if (std::fabs(x - xmid_) < small) x += centreShift;
      const double w = 2.0 * k1_ * (x - xmid_) / deltax_;
      const double c = 1.0 / std::cos(w);
      const double t = std::tan(w);
      const double q = t / deltay_;
      const double P = std::pow(2.0, k3_);
      // The chain rule leaves pow(q, k3_) / t, which is 0/0 at the centre; hence the shift of x
      // above. The second form mirrors this one for negative q, and both signs cancel against t.
      if (q >= 0) return c * (deltay_ * k3_ * P * k1_ * c) * std::pow(q, k3_) / (deltax_ * t);
      return c * (-deltay_ * k3_ * P * k1_ * c) * std::pow(-q, k3_) / (t * deltax_);
    }
    case ScalingMode::rational: {
      const double a = (x - xmid_) * k1_;
      const double p = xmax_ - x;
      const double m = x - xmin_;
      // Product rule on (x - xmid) * k1 / (p * m): p falls as x grows, so its term is added and
      // that of m subtracted.
      return a / (p * p * m) + k1_ / (p * m) - a / (m * (p * m));
    }
    case ScalingMode::log: return (ymax_ - ymin_) / (x * std::log(xmax_ / xmin_));
  }
  unknownMode(__PRETTY_FUNCTION__, mode_);
}

double Scaler::dx(double X) const {
  switch (mode_) {
    case ScalingMode::noscaling: return 1.0;
    case ScalingMode::linear: return deltax_ / deltay_;
    case ScalingMode::power: return std::pow(X / ymax_, k2_) * (xmax_ * k2_) / X;
    case ScalingMode::arctangent:
    case ScalingMode::arctangentExclusive: {
      const double u = X - 0.5 * deltay_ - ymin_;
      return deltax_ / ((1.0 + u * u) * k1_) * 0.5;
    }
    // Taken as the reciprocal of the forward slope, so it also relies on the shift dX makes at the
    // centre. That slope tends to 0 there, which makes this value very large.
    case ScalingMode::arctangentpower: return 1.0 / dX(x(X));
    case ScalingMode::rational: {
      const double u = X - ymid_;
      // The limit at the centre, (xmid - xmin) * (xmax - xmid) / k1, multiplied out: for x from 0
      // to 2 and k1_ = 1 it is 1, the reciprocal of dX there.
      if (std::fabs(u) < small)
        return ((4.0 * xmid_ - 4.0 * xmax_) * xmin_ + xmax_ * (4.0 * xmid_) -
                xmid_ * (4.0 * xmid_)) /
               k1_ * 0.25;
      const double r = k1_ / u / deltax_;
      // |r| / sqrt(r^2 + 1) - 1 in a form that keeps its digits for large |r|
      // (near the centre), where the plain difference rounds to 0.
      const double root = std::sqrt(r * r + 1.0);
      return deltax_ * 0.5 * (-k1_ / (u * (u * deltax_))) * (-1.0 / (root * (root + std::fabs(r))));
    }
    case ScalingMode::log: {
      const double L = std::log(xmax_ / xmin_);
      return std::exp(L * X / (ymax_ - ymin_) - ymin_ * L / (ymax_ - ymin_)) * (xmin_ * L) /
             (ymax_ - ymin_);
    }
  }
  unknownMode(__PRETTY_FUNCTION__, mode_);
}

std::string Scaler::tostring() const { return Orvan::Utility::to_string(mode_); }
