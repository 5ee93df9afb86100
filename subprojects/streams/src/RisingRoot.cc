#include "RisingRoot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "orvan/core/SolverNleInterface.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Ideal.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace {

// The scan of the value along T: points equally spaced in ln T, 25 % apart over 50-1500 K;
// the correlations' rise and fall span hundreds of kelvin. Its extrema are refined where the
// specification lies within the swing the samples show beside them, so a value met twice
// inside one step is not lost. Each point costs a residual evaluation: 16 make a fresh PS
// of a preset liquid about 2.6 times the flash without them.
constexpr int scanPoints = 16;
constexpr double noValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace

RisingRoot::RisingRoot(bool enthalpy, std::string tag, double spec, double lowest, double highest,
                       bool anywhere, ValueAt valueAt, SolveFrom solveFrom,
                       std::vector<double>& scan, std::vector<double> key)
    : enthalpy_(enthalpy),
      tag_(std::move(tag)),
      spec_(spec),
      lowest_(lowest),
      highest_(highest),
      anywhere_(anywhere),
      valueAt_([this, at = std::move(valueAt)](double T, double& v) {
        ++evaluations_;
        return at(T, v);
      }),
      solveFrom_(std::move(solveFrom)),
      scan_(scan),
      key_(std::move(key)) {}

int RisingRoot::apply(Stream& stream, Flash& flash, Value& T, std::string& clipError,
                      const Value& hOffset, const Value& sOffset, const std::string& tag,
                      bool anywhere, int code, const std::function<int()>& solve,
                      std::vector<double>& scan, const std::vector<double>& extra) {
  using Orvan::Utility::FlashMode;
  const FlashMode mode = flash.flashMode();
  const bool h = mode == FlashMode::PH;
  if (!h && mode != FlashMode::PS) return code;
  if (code != 0 || flash.solver()->nonConverged() || !clipError.empty()) return code;
  // H or S is read back from the flash's own row, (offset + H) / (Hset + offset) - 1 (S
  // alike), at hand after the residuals, where the total would cost the phases' properties
  // once more.
  const double spec = (h ? flash.Hset() : flash.Sset()).toDouble();
  const double offset = (h ? hOffset : sOffset).toDouble();
  auto valueAt = [&](double at, double& value) {
    T = Value(at, "K");
    std::vector<Value> r(static_cast<std::size_t>(flash.solver()->size()));
    try {
      flash.calculateResiduals(r, 0);
    } catch (Error&) {
      return false;
    }
    value = (r[0].toDouble() + 1.0) * (spec + offset) - offset;
    return std::isfinite(value);
  };
  auto solveFrom = [&](double at, double& end) {
    T = Value(at, "K");
    code = solve();
    end = T.toDouble();
    return code == 0 && !flash.solver()->nonConverged() && clipError.empty();
  };
  std::vector<double> key = {h ? 1.0 : 0.0, flash.Pset().toDouble(), Tmin.toDouble(),
                             Tmax.toDouble()};
  if (const auto* t = dynamic_cast<const Phase::MassMolarProperties*>(stream.Tphase))
    for (const Quantity& x : t->x) key.push_back(x.toDouble());
  key.insert(key.end(), extra.begin(), extra.end());
  RisingRoot rule(h, tag, spec, Tmin.toDouble(), Tmax.toDouble(), anywhere, valueAt, solveFrom,
                  scan, std::move(key));
  rule.judge(T.toDouble());
  if (!rule.warning_.empty()) stream.setWarning(rule.warning_);
  if (!rule.error_.empty()) clipError = rule.error_;
  return code;
}

bool RisingRoot::presetLiquid(const Phase::Generic& phase) {
  if (phase.phaseType() != Orvan::Utility::PhaseType::liquid) return false;
  // A density that is a flash unknown stays where the flash left it while the scan moves T:
  // the values along T would be at other pressures. The equations of state and IAPWS-95
  // form H and S from their own Helmholtz energy besides.
  if (Phase::densityUnknown(phase.model()) != nullptr) return false;
  return dynamic_cast<const Phase::Ideal*>(&phase.model()) != nullptr;
}

std::string RisingRoot::what_() const {
  return std::string(enthalpy_ ? "PH flash: the enthalpy" : "PS flash: the entropy") + " of " +
         tag_;
}

double RisingRoot::closeIn_(double a, double b) {
  for (int i = 0; i < 200 && std::fabs(b - a) > 1e-12 * b; ++i) {
    const double mid = 0.5 * (a + b);
    double v = 0.0;
    if (!valueAt_(mid, v)) break;
    (v >= spec_ ? b : a) = mid;
  }
  return 0.5 * (a + b);
}

void RisingRoot::sample_(std::vector<double>& T, std::vector<double>& v) {
  // The store: the key's size, the key, the temperatures, the values.
  const std::size_t n = key_.size(), points = static_cast<std::size_t>(scanPoints);
  if (scan_.size() == 1 + n + 2 * points && scan_[0] == static_cast<double>(n) &&
      std::equal(key_.begin(), key_.end(), scan_.begin() + 1)) {
    T.assign(scan_.begin() + 1 + static_cast<std::ptrdiff_t>(n),
             scan_.begin() + 1 + static_cast<std::ptrdiff_t>(n + points));
    v.assign(scan_.begin() + 1 + static_cast<std::ptrdiff_t>(n + points), scan_.end());
    return;
  }
  T.assign(points, 0.0);
  v.assign(points, noValue);
  for (std::size_t k = 0; k < points; ++k) {
    T[k] = lowest_ * std::pow(highest_ / lowest_, static_cast<double>(k) / (scanPoints - 1));
    double value = 0.0;
    if (valueAt_(T[k], value) && std::isfinite(value)) v[k] = value;
  }
  scan_.assign(1, static_cast<double>(n));
  scan_.insert(scan_.end(), key_.begin(), key_.end());
  scan_.insert(scan_.end(), T.begin(), T.end());
  scan_.insert(scan_.end(), v.begin(), v.end());
}

std::vector<std::pair<double, double>> RisingRoot::risingBrackets_() {
  std::vector<double> T, v;
  sample_(T, v);
  std::vector<std::pair<double, double>> brackets;
  for (int k = 0; k + 1 < scanPoints; ++k)
    if (v[k] < spec_ && v[k + 1] >= spec_) brackets.emplace_back(T[k], T[k + 1]);
  // An extremum between samples on one side of the specification can cross it: a peak
  // that reaches it adds a rising root before the peak, a trough below it one after.
  for (int k = 1; k + 1 < scanPoints; ++k) {
    const double a = v[k - 1], m = v[k], b = v[k + 1];
    if (!std::isfinite(a) || !std::isfinite(m) || !std::isfinite(b)) continue;
    const bool peak = m >= a && m >= b && m < spec_ && spec_ - m < m - std::min(a, b);
    const bool trough = m <= a && m <= b && m >= spec_ && m - spec_ < std::max(a, b) - m;
    if (!peak && !trough) continue;
    // Golden section for the extremum in [T(k-1), T(k+1)].
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    const double sign = peak ? 1.0 : -1.0;
    double lo = T[k - 1], hi = T[k + 1];
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = 0.0, f2 = 0.0;
    if (!valueAt_(x1, f1) || !valueAt_(x2, f2)) continue;
    bool crossed = false;
    for (int i = 0; i < 60 && hi - lo > 1e-10 * hi && !crossed; ++i) {
      if (sign * f1 > sign * f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - g * (hi - lo);
        if (!valueAt_(x1, f1)) break;
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + g * (hi - lo);
        if (!valueAt_(x2, f2)) break;
      }
      const double best = peak ? std::max(f1, f2) : std::min(f1, f2);
      crossed = peak ? best >= spec_ : best < spec_;
      if (crossed) {
        const double at = (peak ? f1 >= f2 : f1 <= f2) ? x1 : x2;
        if (peak)
          brackets.emplace_back(T[k - 1], at);
        else
          brackets.emplace_back(at, T[k + 1]);
      }
    }
  }
  std::sort(brackets.begin(), brackets.end());
  return brackets;
}

void RisingRoot::judge(double found) {
  warning_.clear();
  error_.clear();
  const double dT = 1e-6 * found;
  double above = 0.0, at = 0.0;
  const bool rises = valueAt_(found + dT, above) && valueAt_(found, at) && above > at;
  if (rises && !anywhere_) return;
  const std::vector<std::pair<double, double>> brackets = risingBrackets_();
  std::vector<double> roots;
  bool foundAmong = false;
  for (const auto& [a, b] : brackets) {
    if (rises && found >= a && found <= b) {
      roots.push_back(found);
      foundAmong = true;
    } else {
      roots.push_back(closeIn_(a, b));
    }
  }
  if (rises && !foundAmong) {
    roots.push_back(found);
    std::sort(roots.begin(), roots.end());
  }
  std::ostringstream text;
  text.precision(8);
  if (roots.size() > 1) {
    text << what_() << " meets its specification where it rises with T at ";
    for (std::size_t i = 0; i < roots.size(); ++i)
      text << (i == 0 ? "" : i + 1 == roots.size() ? " K and at " : " K, at ") << roots[i];
    text << " K (it falls between them): the specification names no single state";
    error_ = text.str();
  } else if (rises) {
    // The scan came from the store: the state at found is still the one installed.
    if (evaluations_ != 2) {
      double value = 0.0;
      valueAt_(found, value);
    }
    return;
  } else {
    text << what_() << " falls with T at " << found << " K, where it meets its specification";
    double end = 0.0;
    if (roots.size() == 1 && solveFrom_(roots.front(), end) &&
        std::fabs(end - roots.front()) <= 1e-6 * roots.front()) {
      text << "; the state is the root at " << end << " K, where it rises";
      warning_ = text.str();
      return;
    }
    // No root where H or S rises: the state found is none, and the flash says so.
    error_ = text.str() + ", and it has no root where it rises";
  }
  double value = 0.0;
  valueAt_(found, value);
}
