#pragma once

#include <string>

#include "orvan/utility/Enumerations.h"

// Maps one unknown between its physical value x (SI) and the scaled value X
// the Newton solver iterates on, with both derivatives dX/dx and dx/dX.
// The bounded modes keep x in or near [xmin, xmax] whatever X does.
class Scaler {
public:
  Scaler() = default;
  Scaler(const Orvan::Utility::ScalingMode& mode, double xmin, double xmax, double ymin,
         double ymax);

  // Checks the bounds for the mode and only then replaces the fields, so a
  // refused setup leaves a working scaler as it was.
  void setup(const Orvan::Utility::ScalingMode& mode, double xmin, double xmax, double ymin,
             double ymax);
  void setup(double ymin, double ymax);

  double X(double x) const;
  double x(double X) const;
  double dX(double x) const;
  double dx(double X) const;

  std::string tostring() const;
  Orvan::Utility::ScalingMode mode() const { return mode_; }

  double xmin() const { return xmin_; }
  double xmax() const { return xmax_; }
  double deltax() const { return deltax_; }
  double ymin() const { return ymin_; }
  double ymax() const { return ymax_; }
  double deltay() const { return deltay_; }

private:
  Orvan::Utility::ScalingMode mode_ = Orvan::Utility::ScalingMode::noscaling;
  double xmin_ = 0.0;
  double xmax_ = 0.0;
  double ymin_ = 0.0;
  double ymax_ = 0.0;
  double k1_ = 0.0;
  double k2_ = 0.0;
  double k3_ = 0.0;
  double xmid_ = 0.0;
  double ymid_ = 0.0;
  double deltax_ = 0.0;
  double deltay_ = 0.0;
};
