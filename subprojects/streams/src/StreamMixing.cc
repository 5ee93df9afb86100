#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::to_string;

void Stream::setEquimolar() { Tphase->setEquimolar(flowMode_()); }

void Stream::setEquimass() { Tphase->setEquimass(flowMode_()); }

void Stream::setPure(int i) { Tphase->setPure(flowMode_(), i); }

void Stream::setImpure(int i, double amount) { Tphase->setImpure(flowMode_(), i, amount); }

void Stream::setEquimolarNoKey(int i) { Tphase->setEquimolarNoKey(flowMode_(), i); }

void Stream::setEquimassNoKey(int i) { Tphase->setEquimassNoKey(flowMode_(), i); }

void Stream::setSymmetrical(double parameter) { Tphase->setSymmetrical(flowMode_(), parameter); }

void Stream::setAsymmetrical(bool direction, double parameter) {
  Tphase->setAsymmetrical(flowMode_(), direction, parameter);
}

void Stream::clearComposition() {
  ORVAN_LOG(3, "Entered for " << fullTag());
  Tphase->clearComposition(flowMode_());
}

void Stream::setMaximumIterations(int n) { solver()->setMaximumIterations(n); }

void Stream::scale(const Value& factor) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  if (factor != One) {
    *Tphase *= factor;
    for (Phase::Mass* phase : phases()) {
      if (phase == nullptr) continue;
      if (phase == Tphase) {
        // The single phase of a single-phase stream is its total phase: scaled once.
        ORVAN_LOG(4, "Skipping " << to_string(phase->phaseType()));
        continue;
      }
      ORVAN_LOG(4, "Now processing " << to_string(phase->phaseType()));
      *phase *= factor;
    }
  }
  flashoption = std::string("PH");
  initializeNonPersistents();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Stream& Stream::operator*=(const Value& factor) try {
  *Tphase *= factor;
  if (phases().size() > 1)
    for (Phase::Mass* phase : phases())
      if (phase) *phase *= factor;
  return *this;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Stream& Stream::operator/=(const Value& divisor) {
  if (!(divisor != Zero))
    throw ErrorRunTime("Stream& Stream::operator/=(const Value&)", "check failed: factor != Zero");
  return *this *= One / divisor;
}

Stream& Stream::operator+=(const Stream& other) try {
  ORVAN_LOG(3, "Entered for " << fullTag() << " with rhs = " << other.tag());
  ORVAN_LOG(4, "rhs.P = " << printed(other.P) << " lhs.P = " << printed(P));
  if (P > other.P) {
    P = other.P;
    ORVAN_LOG(4, "lhs.P set to rhs.P = " << printed(P));
  }
  if (other.Tphase->mdot.toDouble() > 0.0) *Tphase += *other.Tphase;
  return *this;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void holdInletsMixture(Stream& out, const std::vector<EdgeBase*>& inlets) {
  // An inlet's fractions count where they are finite, not negative and not all zero.
  auto fractions = [](const Stream* in) {
    double sum = 0.0;
    for (int i = 0; i < NCOMPONENTS && sum >= 0.0; ++i) {
      const double f = in->Tphase->frac(i).toDouble();
      sum = std::isfinite(f) && f >= 0.0 ? sum + f : -1.0;
    }
    return sum > 0.0;
  };
  std::vector<Stream*> own, torn;
  for (EdgeBase* edge : inlets) {
    auto* in = dynamic_cast<Stream*>(static_cast<Node*>(edge));
    if (in == nullptr || !fractions(in)) continue;
    (in->cutsource.value.empty() ? own : torn).push_back(in);
  }
  // A torn copy carries its loop's own mixture, the one the outlet tends to as the loop's
  // flows go to none: taking it keeps the state without flow where the flowing one ends, so
  // neither the passes nor a Newton step see a jump where the inlets' flows count as none
  // (a feed's mixture there can split where the loop's does not).
  const std::vector<Stream*>& from = torn.empty() ? own : torn;
  if (from.empty()) return;
  std::vector<Value> mean(static_cast<std::size_t>(NCOMPONENTS), Value(0.0));
  for (Stream* in : from) {
    Value total(0.0);
    for (int i = 0; i < NCOMPONENTS; ++i) total += in->Tphase->frac(i);
    for (int i = 0; i < NCOMPONENTS; ++i)
      mean[static_cast<std::size_t>(i)] += in->Tphase->frac(i) / total;
  }
  for (int i = 0; i < NCOMPONENTS; ++i)
    out.Tphase->frac(i) = mean[static_cast<std::size_t>(i)] / static_cast<double>(from.size());
  out.Tphase->totalFlow().clear();
  out.calculateXnoFlash(out.Tphase->representation());
}

void flashWithoutFlow(Stream& s) {
  try {
    s.estimate(s.P, s.T);
    s.solveFlash(false, false);
    s.calculateX(s.Tphase->representation());
  } catch (Error& e) {
    ORVAN_LOG_IF(verbosityGlobal >= 4, 4, "stream without flow not flashed: " << e.message());
  }
}

void gather(int verbosity, EdgeBase* outlet, std::vector<EdgeBase*>& inlets, Value& P, Value& T) {
  const char* function = "void gather(int, EdgeBase*, std::vector<EdgeBase*>&, Value&, Value&)";
  const std::int64_t sum = std::int64_t{verbosity} + verbosityGlobal;  // never wraps
  const bool logs3 = sum >= 3;
  const bool logs4 = sum >= 4;
  if (outlet) ORVAN_LOG_IF(logs3, 3, "Entered for " << outlet->tag());
  Stream* out = my_cast<Stream*>(static_cast<Node*>(outlet), function);
  // Check every inlet before anything of the outlet changes.
  std::vector<Stream*> streams;
  for (EdgeBase* edge : inlets) {
    Stream* in = my_cast<Stream*>(static_cast<Node*>(edge), function);
    if (out->representation() != in->representation())
      throw ErrorRunTime(function,
                         "check failed: outletstream_->representation() == "
                         "inletstream_->representation()");
    streams.push_back(in);
  }
  T.clear();
  out->Tphase->totalFlow().clear();
  // A flow within the rounding of none is none: the fractions of such flows are noise,
  // negative ones among them (a Newton trial steps a torn copy's flows from none to 1e-42
  // kmol/s of either sign), and an outlet that took them moved a downstream flash's rows by
  // order one with a step of 1e-15.
  auto none = [](const Stream* in) {
    return std::fabs(in->Tphase->totalFlow().toDouble()) <= Stream::minFlow_;
  };
  bool first = true;
  for (Stream* in : streams) {
    ORVAN_LOG_IF(logs4, 4, "Looking at " << in->tag());
    if (none(in)) continue;
    if (first) {
      *out->Tphase = *in->Tphase;
      P = in->P;
    } else {
      *out->Tphase += *in->Tphase;
      if (!(P < in->P)) P = in->P;
    }
    T += in->T * in->Tphase->mdot.toDouble();
    first = false;
  }
  // A torn copy without flow changes no number of the outlet, but its flows are unknowns of
  // the Newton solve and the outlet depends on them: left out, the solve saw no loop through
  // it.
  if (!first && BaseActive::context() > 0)
    for (Stream* in : streams)
      if (!in->cutsource.value.empty() && none(in) &&
          in->Tphase->totalFlow().value().dernorm() > 0.0)
        *out->Tphase += *in->Tphase;
  const double flow = out->Tphase->totalFlow().toDouble();
  if (flow == 0.0) {
    T = T0;
    P = P0;
    return;
  }
  // The weights are mass flows: the mean needs a mass flow, not only a molar one.
  const double mass = out->Tphase->mdot.toDouble();
  const double mean = T.toDouble() / mass;
  if (mass == 0.0 || !std::isfinite(mean)) {
    out->setError("gather: no mass flow to weight the inlet temperatures by");
    T = T0;
    if (!std::isfinite(P.toDouble())) P = P0;
    return;
  }
  T = T / mass;
}
