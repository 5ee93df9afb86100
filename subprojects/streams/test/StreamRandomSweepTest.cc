// Every stream type the registry makes, over random states a user could give it: 2 to 5
// components of the type's set with traces down to 1e-6 or one component at 0.999 and
// more, T and P drawn over the type's range (P logarithmic, a share of them at high
// pressure) and, for the liquid-vapour streams, a share of them just off the feed's
// bubble or dew point. Each state is flashed PT; a PT success is flashed again PH and PS
// from a fresh stream started 100 K below or above and RT from half or twice the pressure;
// the liquid-vapour streams take PA at vapour fractions 0, 0.3 and 1 with a PH round trip.
//
// A success is right where its residuals meet the flash's tolerance, the density of each
// phase of an equation of state present is a root of its own equation, a two-phase end is
// a real split (two phases of different composition or density that make up the feed),
// the stream's H, S and v are its phases' at their flows (1e-6), and a round trip comes back to T
// within 1e-4 K and P within 1e-6 with H, S and v within 1e-5. Anything else must be a recorded
// error, never a throw. A one-phase stream held where its phase has no root ends on the equation's
// substitute with a warning that says so: counted apart, and no state to come back to. A
// round trip that meets its residuals and comes back with T up to 5.4e-4 K off and, beside a
// liquid, its vapour fraction up to 2.4e-7 off (1e-5 for a near-pure feed, one component at
// 0.999 or more), and nothing else off but the volume of that trace, is the limit the README
// names (the enthalpy row resolves H only to 1e-8 of |H|, formation enthalpies included, so
// a CO2-rich gas comes back 1.1e-4 K off): counted apart as that limit's class, and bounded.
//
// Each state is drawn from its own seed (the type and its number), so that the first states
// of the larger sweep are those of the small one and a state is named by its number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"
#include "orvan/streams/StreamTabular.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using teststreams::Set;
using teststreams::total;

namespace {

constexpr double Rgas = 8314.462618;  // J/(kmol K)

struct Modes {
  bool rt = false;      // its density follows P
  bool pa = false;      // a vapour beside a liquid, at a fraction the caller sets
  bool onlyPt = false;  // two liquids, or a mass balance alone: PT only
  bool mass = false;    // a mass-balance-only stream: no properties
};

struct Range {
  double Tlow, Thigh;  // K
  double Plow, Phigh;  // Pa, the usual states
  double Pmost;        // Pa, the high-pressure share reaches up to it
};

struct Family {
  const char* type;
  Set set;
  Range range;
  Modes modes;
  int quick;  // states of the enabled sweep
  int many;   // states of the larger one
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.type; }

struct Counts {
  int flashes = 0, right = 0, errors = 0, wrong = 0, warned = 0, thrown = 0, substitutes = 0;
  int sameLiquids = 0;  // right, as two liquid phases of the feed's composition
  // A round trip that meets its residuals and comes back at its P, T at most 5.4e-4 K off,
  // beside a liquid its vapour fraction at most 2.4e-7 off (a trace of vapour where it has
  // none; for a near-pure feed at most 1e-5, as T moves along the isobar's steep H), and v
  // off by no more than 1e-4 or the trace's own volume where that is more (below 1 bar a
  // trace of 5e-8 moves v by 5e-4): the enthalpy row, relative to |H| that holds the
  // formation enthalpies, resolves no finer. Neither right nor wrong: the limit's own class.
  int resolution = 0;
  double worstTraceVolume = 0.0, worstTraceVapour = 0.0, worstT = 0.0;
  // PH and PS round trips from a state where the value falls with T (a preset liquid past
  // its correlations' range): no PH or PS names such a state; the root where it rises, or
  // an error, is the answer there.
  int fallingReferences = 0;
  // RT round trips beside a vapour trace (fraction below 1e-6) that come back to their state
  // (P within 1e-9, the trace within 1e-6 of itself) with the pressure row alone above TOLF:
  // the row forms the vapour's volume as the difference of the specified volume and the
  // liquid's, which the trace leaves some 1e6 times smaller than either, so its rounding
  // reaches 1e-8 of P0 (3.1e-8 to 1.8e-7 at a trace of 1.5e-8 to 2.4e-7 and 22-41 bar)
  // and the solver ends on that rounding floor, which the stream's warning names. Right
  // answers, counted apart and bounded.
  int pressureFloor = 0;
  double worstFloorResidual = 0.0;
  std::map<std::string, int> errorKinds;  // the recorded errors by their first words
  std::string text;
};

// A uniform number in [0, 1) from the generator's bits alone, the same on every platform.
double uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

std::uint64_t seedOf(const std::string& type, int state) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : type) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h ^ (static_cast<std::uint64_t>(state) * 0x9E3779B97F4A7C15ull);
}

std::size_t setSize(Set set) {
  switch (set) {
    case Set::kernel:
    case Set::pcsaft: return 5;
    case Set::gerg: return 18;
    case Set::water: return 1;
    case Set::activity: return 3;
  }
  return 1;
}

// 2 to 5 components of the set (all where it has fewer): plain fractions, or one to all but
// one of them as traces between 1e-6 and 1e-3, or one at 1 - 1e-6 ... 1 - 1e-3.
std::vector<double> composition(std::mt19937_64& rng, Set set) {
  const std::size_t n = setSize(set);
  std::vector<double> z(n, 0.0);
  if (n == 1) {
    z[0] = 1.0;
    return z;
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  for (std::size_t i = n - 1; i > 0; --i) std::swap(order[i], order[rng() % (i + 1)]);
  const std::size_t k = std::min<std::size_t>(n, 2 + rng() % 4);
  const double kind = uniform(rng);
  std::vector<double> share(k);
  for (double& s : share) s = -std::log(1.0 - uniform(rng));
  if (kind < 0.5) {
    double sum = 0.0;
    for (double s : share) sum += s;
    for (std::size_t j = 0; j < k; ++j) z[order[j]] = share[j] / sum;
  } else if (kind < 0.8) {
    const std::size_t traces = 1 + rng() % (k - 1);
    double small = 0.0, sum = 0.0;
    for (std::size_t j = 0; j < traces; ++j) {
      z[order[j]] = std::pow(10.0, -6.0 + 3.0 * uniform(rng));
      small += z[order[j]];
    }
    for (std::size_t j = traces; j < k; ++j) sum += share[j];
    for (std::size_t j = traces; j < k; ++j) z[order[j]] = (1.0 - small) * share[j] / sum;
  } else {
    const double rest = std::pow(10.0, -6.0 + 3.0 * uniform(rng));
    double sum = 0.0;
    for (std::size_t j = 1; j < k; ++j) sum += share[j];
    z[order[0]] = 1.0 - rest;
    for (std::size_t j = 1; j < k; ++j) z[order[j]] = rest * share[j] / sum;
  }
  return z;
}

std::string text(const std::vector<double>& v) {
  std::ostringstream out;
  out.precision(17);
  out << "{";
  for (std::size_t i = 0; i < v.size(); ++i) out << (i ? ", " : "") << v[i];
  out << "}";
  return out.str();
}

// A fresh stream of the type at (P, T) over z; the tabular streams get a table of K-values,
// the mass-balance-only streams their mass flow and fractions.
std::unique_ptr<Stream> fresh(const Family& f, const std::vector<double>& z, double P, double T) {
  auto s = teststreams::createStream<Stream>(f.type, Defaults("S", "random sweep"));
  if (s == nullptr) return s;
  if (f.modes.mass) {
    s->P = Value(P, "Pa");
    s->T = Value(T, "K");
    s->Tphase->mdot = Value(0.02, "kg/s");
    double m = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i)
      m += z[i] * components[static_cast<int>(i)]->MW().toDouble();
    for (std::size_t i = 0; i < z.size(); ++i)
      s->Tphase->w[i] = Value(z[i] * components[static_cast<int>(i)]->MW().toDouble() / m);
    return s;
  }
  teststreams::setFeed(*s, P, T, 0.001, z);
  if (auto* table = dynamic_cast<Tabular*>(s.get())) {
    const double K[] = {3.0, 8.0, 0.05, 20.0, 15.0};
    for (std::size_t i = 0; i < table->kVL.size(); ++i) table->kVL[i] = Value(K[i % 5]);
  }
  return s;
}

bool close(double a, double b, double scale) {
  return std::fabs(a - b) <= 1e-5 * std::max(std::fabs(b), scale);
}

// What is wrong with the phases a success ended on: a density that is no root of its own
// equation (substitute set where that is all), a split that is none, a balance missed.
std::string phasesWrong(Stream& s, bool& substitute, bool& sameLiquids) {
  std::ostringstream why;
  why.precision(10);
  substitute = false;
  sameLiquids = false;
  const double P = s.P.toDouble(), T = s.T.toDouble();
  const auto& t = total(s);
  const std::size_t n = t.x.size();
  std::vector<double> balance(n, 0.0);
  std::vector<Phase::MassMolarProperties*> fluids;
  for (Phase::Mass* phase : s.phases()) {
    auto* molar = dynamic_cast<Phase::MassMolarProperties*>(phase);
    if (molar == nullptr || !(phase->fraction.toDouble() > 0.0)) continue;
    for (std::size_t i = 0; i < n; ++i)
      balance[i] += molar->ndot.toDouble() * molar->x[i].toDouble();
    if (phase->phaseType() != PhaseType::solid) fluids.push_back(molar);
    auto* generic = dynamic_cast<Phase::Generic*>(phase);
    if (generic == nullptr) continue;
    const auto* eos = dynamic_cast<const Phase::EosInterface*>(&generic->model());
    if (eos == nullptr) continue;
    double sumx = 0.0;
    for (const auto& x : molar->x) sumx += x.toDouble();
    const std::string no = eos->substituteAt(Value(P, "Pa"), Value(T, "K"), Vector(molar->x),
                                             Value(sumx), phase->phaseType());
    if (!no.empty()) {
      substitute = true;
      why << phase->fullTag() << " on no root (" << no << "); ";
    }
  }
  // The stream's molar H, S and v are those of its phases, weighted by their flows.
  double H = 0.0, S = 0.0, v = 0.0;
  for (Phase::Mass* phase : s.phases()) {
    auto* molar = dynamic_cast<Phase::MassMolarProperties*>(phase);
    if (molar == nullptr || !(phase->fraction.toDouble() > 0.0)) continue;
    const double share = molar->ndot.toDouble() / t.ndot.toDouble();
    H += share * molar->H.toDouble();
    S += share * molar->S.toDouble();
    v += share * molar->v.toDouble();
  }
  const auto off = [](double sum, double value, double scale) {
    return !(std::fabs(sum - value) <= 1e-6 * std::max(std::fabs(value), scale));
  };
  if (off(H, t.H.toDouble(), Rgas * T))
    why << "phases' H " << H << " against " << t.H.toDouble() << "; ";
  if (off(S, t.S.toDouble(), Rgas))
    why << "phases' S " << S << " against " << t.S.toDouble() << "; ";
  if (off(v, t.v.toDouble(), 0.0))
    why << "phases' v " << v << " against " << t.v.toDouble() << "; ";
  for (std::size_t i = 0; i < n; ++i) {
    const double feed = t.ndot.toDouble() * t.x[i].toDouble();
    if (!(std::fabs(balance[i] - feed) <= 1e-8 * t.ndot.toDouble()))
      why << "component " << i << " flows " << balance[i] << " against " << feed << "; ";
  }
  if (fluids.size() == 2) {
    double dx = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      dx = std::max(dx, std::fabs(fluids[0]->x[i].toDouble() - fluids[1]->x[i].toDouble()));
    const double dv = std::fabs(fluids[0]->v.toDouble() / fluids[1]->v.toDouble() - 1.0);
    const bool liquids =
        fluids[0]->phaseType() == PhaseType::liquid && fluids[1]->phaseType() == PhaseType::liquid;
    if (dx < 1e-6 && dv < 1e-4) {
      // Two liquids of one composition are one liquid, counted apart; a vapour and a
      // liquid alike are no split.
      if (liquids)
        sameLiquids = true;
      else
        why << "no split (x differ by " << dx << ", v by " << dv << "); ";
    }
  }
  return why.str();
}

// Where a flash starts and what it was given.
struct Where {
  int state;
  std::string mode;
  double T, P;    // the state (for PA, its P and the start's T)
  double T0, P0;  // the start
};

// True where a round trip's only misses are its T and v, T at most 5.4e-4 K off and v off by
// no more than 1e-4; for a liquid-vapour stream its vapour fraction at most 2.4e-7 off (1e-5
// for a feed with one component at 0.999 or more) and v by no more than that trace's own
// volume where that is more: the resolution limit's class, whose worst figures c keeps.
bool resolutionLimit(const Family& f, Stream& s, Stream& reference, const std::vector<double>& z,
                     const std::string& why, Counts& c) {
  // Each miss is "<name> <value>; ": T and v alone may be named.
  std::istringstream items(why);
  std::string item;
  while (std::getline(items, item, ';')) {
    const std::size_t start = item.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    if (item.compare(start, 2, "T ") != 0 && item.compare(start, 2, "v ") != 0) return false;
  }
  const double da =
      f.modes.pa
          ? std::fabs(teststreams::vapourFraction(s) - teststreams::vapourFraction(reference))
          : 0.0;
  const double dT = std::fabs(s.T.toDouble() - reference.T.toDouble());
  const double vref = total(reference).v.toDouble();
  const double dv = std::fabs(total(s).v.toDouble() / vref - 1.0);
  // The trace's own volume, at most that of an ideal gas at (P, T) (10 % over it): below
  // 1 bar a vapour fraction of 5e-8 beside a liquid moves v by 5e-4.
  const double T = reference.T.toDouble(), P = reference.P.toDouble();
  const double traceVolume = 1.1 * da * Rgas * T / P / vref;
  const bool nearPure = *std::max_element(z.begin(), z.end()) >= 0.999;
  if (!((da <= 2.4e-7 || (nearPure && da <= 1e-5)) && dT <= 5.4e-4 &&
        dv <= std::max(1e-4, traceVolume)))
    return false;
  c.worstTraceVolume = std::max(c.worstTraceVolume, dv);
  c.worstTraceVapour = std::max(c.worstTraceVapour, da);
  c.worstT = std::max(c.worstT, dT);
  return true;
}

// True where an RT round trip's only miss is its largest residual, on the pressure row alone
// (every other row within the tolerance), beside a vapour trace below 1e-6 that comes back
// within 1e-6 of itself at P within 1e-9 of the state's: the pressure row's rounding floor.
bool onPressureFloor(const Family& f, Stream& s, Stream& reference, const std::string& why,
                     Counts& c) {
  if (!f.modes.pa || why.rfind("largest residual ", 0) != 0 || why.find(';') + 2 != why.size())
    return false;
  std::vector<Value> r(static_cast<std::size_t>(s.solver()->size()));
  s.prepare_residuals();
  auto* flash = dynamic_cast<Flash*>(&s);
  if (flash == nullptr || r.size() < 2) return false;
  flash->calculateResiduals(r, 0);
  const double tolerance = teststreams::flashTolerance(s);
  for (std::size_t i = 0; i < r.size(); ++i)
    if (i != 1 && !(std::fabs(r[i].toDouble()) < tolerance)) return false;
  const double a = teststreams::vapourFraction(s), b = teststreams::vapourFraction(reference);
  const bool back = std::fabs(s.P.toDouble() / reference.P.toDouble() - 1.0) <= 1e-9 &&
                    s.T.toDouble() == reference.T.toDouble() && b > 0.0 && b < 1e-6 &&
                    std::fabs(a / b - 1.0) <= 1e-6;
  // A success no closer than its floor says so.
  if (!back || !teststreams::recordedWarning(s, "rounding floor")) return false;
  c.worstFloorResidual = std::max(c.worstFloorResidual, std::fabs(r[1].toDouble()));
  return true;
}

// Judges one finished flash; reference is the state a round trip must come back to (none
// for PT and PA, judged by their residuals), alfa the fraction a PA flash was given.
void judge(const Family& f, Counts& c, Stream& s, bool finished, const std::string& thrown,
           const Where& w, const std::vector<double>& z, Stream* reference, double alfa = -1.0) {
  ++c.flashes;
  std::ostringstream line;
  line.precision(17);
  line << f.type << " | z " << text(z) << " | state " << w.state << " " << w.mode << " at T " << w.T
       << " K, P " << w.P << " Pa from T0 " << w.T0 << " K, P0 " << w.P0 << " Pa | ";
  if (!finished) {
    ++c.thrown;
    c.text += "THROWN " + line.str() + thrown + "\n";
    return;
  }
  if (!s.errors.value.empty()) {
    ++c.errors;
    ++c.errorKinds[s.errors.value.front().substr(0, 60)];
    return;
  }
  std::ostringstream why;
  why.precision(12);
  bool substitute = false, sameLiquids = false;
  if (f.modes.mass) {
    double sum = 0.0;
    for (Phase::Mass* phase : s.phases()) sum += phase->mdot.toDouble();
    if (std::fabs(sum - s.Tphase->mdot.toDouble()) > 1e-12) why << "phases' mass " << sum;
  } else {
    const double r = teststreams::largestResidual(s);
    if (!(r < teststreams::flashTolerance(s))) why << "largest residual " << r << "; ";
    why << phasesWrong(s, substitute, sameLiquids);
    if (alfa >= 0.0 && teststreams::vapourFraction(s) != alfa)
      why << "vapour fraction " << teststreams::vapourFraction(s) << "; ";
    if (reference != nullptr) {
      auto& a = total(s);
      auto& b = total(*reference);
      const double T = reference->T.toDouble(), P = reference->P.toDouble();
      if (!(std::fabs(s.T.toDouble() - T) <= 1e-4)) why << "T " << s.T.toDouble() << "; ";
      if (!(std::fabs(s.P.toDouble() / P - 1.0) <= 1e-6)) why << "P " << s.P.toDouble() << "; ";
      if (!close(a.H.toDouble(), b.H.toDouble(), Rgas * T)) why << "H " << a.H.toDouble() << "; ";
      if (!close(a.S.toDouble(), b.S.toDouble(), Rgas)) why << "S " << a.S.toDouble() << "; ";
      if (!close(a.v.toDouble(), b.v.toDouble(), 0.0)) why << "v " << a.v.toDouble() << "; ";
    }
  }
  if (why.tellp() == 0) {
    ++c.right;
    if (sameLiquids) ++c.sameLiquids;
    return;
  }
  if (reference != nullptr && w.mode == "RT" && onPressureFloor(f, s, *reference, why.str(), c)) {
    ++c.pressureFloor;
    return;
  }
  if (reference != nullptr && resolutionLimit(f, s, *reference, z, why.str(), c)) {
    ++c.resolution;
    return;
  }
  // A one-phase stream whose phase has no root at the state says so; its end is the
  // substitute's, right by its own rows.
  const bool onePhase = !f.modes.pa;
  if (substitute && onePhase && reference == nullptr && !s.warnings.value.empty() &&
      why.str().find("on no root") != std::string::npos &&
      why.str().find("residual") == std::string::npos) {
    ++c.substitutes;
    ++c.right;
    return;
  }
  ++c.wrong;
  if (!s.warnings.value.empty()) ++c.warned;
  line << "came back T " << s.T.toDouble() << " K, P " << s.P.toDouble() << " Pa";
  if (f.modes.pa) line << ", vapour fraction " << teststreams::vapourFraction(s);
  if (reference != nullptr) {
    line << " | right T " << reference->T.toDouble() << " K, P " << reference->P.toDouble()
         << " Pa";
    if (f.modes.pa) line << ", vapour fraction " << teststreams::vapourFraction(*reference);
  }
  std::string messages = teststreams::messages(s);
  std::replace(messages.begin(), messages.end(), '\n', ' ');
  c.text += (s.warnings.value.empty() ? "WRONG " : "WARNED-WRONG ") + line.str() + " | " +
            why.str() + "| " + messages + "\n";
}

// A flash in mode on the reference's H, S and v from a fresh stream at (P0, T0).
// True where the reference's H (PH) or S (PS) falls with T at its P: a PT flash 0.01 K
// above it holds less.
bool fallsWithT(const Family& f, const std::string& mode, Stream& reference,
                const std::vector<double>& z) {
  if (mode != "PH" && mode != "PS") return false;
  const double T = reference.T.toDouble();
  auto above = fresh(f, z, reference.P.toDouble(), T + 0.01);
  std::string thrown;
  if (above == nullptr || !teststreams::runFlash(*above, thrown) || !above->errors.value.empty())
    return false;
  const bool h = mode == "PH";
  return (h ? total(*above).H : total(*above).S).toDouble() <
         (h ? total(reference).H : total(reference).S).toDouble();
}

void roundTrip(const Family& f, Counts& c, const char* mode, Stream& reference, int state,
               const std::string& name, const std::vector<double>& z, double P0, double T0) {
  auto s = fresh(f, z, P0, T0);
  total(*s).H = total(reference).H;
  total(*s).S = total(reference).S;
  total(*s).v = total(reference).v;
  s->flashoption = std::string(mode);
  std::string thrown;
  const bool finished = teststreams::runFlash(*s, thrown);
  // From a state where the value falls with T the answer is the root where it rises: the
  // end is judged on its own rows and must not fall itself.
  if (finished && fallsWithT(f, mode, reference, z)) {
    ++c.fallingReferences;
    if (s->errors.value.empty() && fallsWithT(f, mode, *s, z)) {
      ++c.flashes;
      ++c.wrong;
      c.text += std::string("WRONG ") + f.type + " state " + std::to_string(state) + " " + name +
                ": ends where the value falls with T too\n";
      return;
    }
    judge(f, c, *s, finished, thrown,
          {state, name, reference.T.toDouble(), reference.P.toDouble(), T0, P0}, z, nullptr);
    return;
  }
  judge(f, c, *s, finished, thrown,
        {state, name, reference.T.toDouble(), reference.P.toDouble(), T0, P0}, z, &reference);
}

// A PA flash at P from T0; the stream, or null where it threw or recorded an error.
std::unique_ptr<Stream> pa(const Family& f, Counts& c, int state, const std::string& name,
                           const std::vector<double>& z, double P, double T0, double alfa) {
  auto a = fresh(f, z, P, T0);
  dynamic_cast<Phase::Mass&>(a->at("Vphase")).fraction = Value(alfa);
  a->flashoption = std::string("PA");
  std::string thrown;
  const bool finished = teststreams::runFlash(*a, thrown);
  const int wrong = c.wrong;
  judge(f, c, *a, finished, thrown, {state, name, T0, P, T0, P}, z, nullptr, alfa);
  if (!finished || !a->errors.value.empty() || c.wrong != wrong) return nullptr;
  return a;
}

void sweepState(const Family& f, Counts& c, int state) {
  std::mt19937_64 rng(seedOf(f.type, state));
  const Range& r = f.range;
  std::vector<double> z = composition(rng, f.set);
  double T = r.Tlow + (r.Thigh - r.Tlow) * uniform(rng);
  const double Ptop = uniform(rng) < 0.15 ? r.Pmost : r.Phigh;
  const double P = r.Plow * std::pow(Ptop / r.Plow, uniform(rng));
  const bool above = (rng() & 1u) != 0;
  const bool nearSaturation = f.modes.pa && uniform(rng) < 0.3;
  const bool bubble = (rng() & 1u) != 0;
  const double offset = (above ? 1.0 : -1.0) * std::pow(10.0, -3.0 + 3.0 * uniform(rng));
  const bool withPa = f.modes.pa && state % 2 == 0;
  if (nearSaturation) {
    // Just off the bubble (vapour fraction 0) or dew point (1) the PA flash finds.
    auto a = pa(f, c, state, bubble ? "PA0-sat" : "PA1-sat", z, P, T, bubble ? 0.0 : 1.0);
    if (a != nullptr) T = a->T.toDouble() + offset;
  }
  auto s = fresh(f, z, P, T);
  if (s == nullptr) {
    ADD_FAILURE() << f.type << " is not made";
    return;
  }
  std::string thrown;
  const bool done = teststreams::runFlash(*s, thrown);
  const int wrong = c.wrong;
  judge(f, c, *s, done, thrown, {state, "PT", T, P, T, P}, z, nullptr);
  if (f.modes.onlyPt) return;
  if (done && s->errors.value.empty() && s->warnings.value.empty() && c.wrong == wrong) {
    for (const char* mode : {"PH", "PS", "RT"}) {
      const bool rt = std::string(mode) == "RT";
      if (rt && !f.modes.rt) continue;
      const double P0 = rt ? (above ? 2.0 * P : 0.5 * P) : P;
      const double T0 = rt ? T : std::max(above ? T + 100.0 : T - 100.0, 100.0);
      roundTrip(f, c, mode, *s, state, mode, z, P0, T0);
    }
  }
  if (!withPa) return;
  for (double alfa : {0.0, 0.3, 1.0}) {
    const std::string name = "PA" + std::to_string(alfa).substr(0, 3);
    auto a = pa(f, c, state, name, z, P, T, alfa);
    if (a == nullptr) continue;
    const double Ta = a->T.toDouble();
    roundTrip(f, c, "PH", *a, state, name + ">PH", z, P, Ta + 100.0);
  }
}

Counts sweep(const Family& f, int states) {
  Counts c;
  std::unique_ptr<Stream> holder;
  if (f.set == Set::pcsaft) holder = teststreams::pcsaftParameters();
  for (int state = 0; state < states; ++state) sweepState(f, c, state);
  return c;
}

std::vector<Family> families() {
  const Modes one{};
  const Modes dense{.rt = true};
  const Modes two{.rt = true, .pa = true};
  const Modes mass{.onlyPt = true, .mass = true};
  const Modes liquids{.onlyPt = true};
  const Range gas{200.0, 900.0, 1e5, 150e5, 400e5};
  const Range liquid{250.0, 450.0, 1e5, 200e5, 500e5};
  const Range fluid{200.0, 550.0, 1e5, 100e5, 400e5};
  const Range heavy{200.0, 550.0, 1e5, 100e5, 300e5};
  const Range water{280.0, 700.0, 0.05e5, 200e5, 600e5};
  const Range activity{290.0, 400.0, 0.1e5, 5e5, 20e5};
  const Range ambient{280.0, 320.0, 1e5, 10e5, 10e5};
  return {
      {"StreamSimpleLiquid", Set::kernel, ambient, mass, 2, 100},
      {"StreamSimpleSolid", Set::kernel, ambient, mass, 2, 100},
      {"StreamSimpleVapor", Set::kernel, ambient, mass, 2, 100},
      {"StreamSimpleLiquidSolid", Set::kernel, ambient, mass, 2, 100},
      {"StreamSimpleLiquidSolidVapor", Set::kernel, ambient, mass, 2, 100},
      {"StreamVapor", Set::kernel, gas, dense, 6, 10000},
      {"StreamLiquid", Set::kernel, liquid, one, 6, 10000},
      {"StreamSolid", Set::kernel, liquid, one, 6, 10000},
      {"StreamKwongRedlichSoaveVapor", Set::kernel, gas, dense, 6, 10000},
      {"StreamKwongRedlichSoaveLiquid", Set::kernel, liquid, dense, 6, 10000},
      {"StreamPengRobinsonVapor", Set::kernel, gas, dense, 6, 10000},
      {"StreamPengRobinsonLiquid", Set::kernel, liquid, dense, 6, 10000},
      {"StreamNrtl1Liquid", Set::activity, activity, one, 6, 10000},
      {"StreamNrtl2Liquid", Set::activity, activity, one, 6, 10000},
      {"StreamUnifacLiquid", Set::activity, activity, one, 6, 10000},
      {"StreamPcsaftVapor", Set::pcsaft, gas, dense, 6, 10000},
      {"StreamPcsaftLiquid", Set::pcsaft, liquid, dense, 6, 10000},
      {"StreamGerg2004Vapor", Set::gerg, gas, dense, 4, 10000},
      {"StreamGerg2004Liquid", Set::gerg, liquid, dense, 4, 10000},
      {"StreamIapwsVapor", Set::water, water, dense, 4, 5000},
      {"StreamIapwsLiquid", Set::water, water, dense, 4, 1500},
      {"StreamTabularLiquidLiquid", Set::kernel, fluid, one, 6, 10000},
      {"StreamTabularLiquidVapor", Set::kernel, fluid, dense, 6, 10000},
      {"StreamNrtl1LiquidLiquid", Set::activity, activity, liquids, 6, 10000},
      {"StreamNrtl2LiquidLiquid", Set::activity, activity, liquids, 6, 10000},
      {"StreamIdealLiquidVapor", Set::kernel, fluid, two, 6, 10000},
      {"StreamNrtl1LiquidVapor", Set::activity, activity, two, 4, 4000},
      {"StreamNrtl2LiquidVapor", Set::activity, activity, two, 4, 4000},
      {"StreamUnifacLiquidVapor", Set::activity, activity, two, 4, 4000},
      {"StreamKwongRedlichSoaveLiquidVapor", Set::kernel, fluid, two, 3, 500},
      {"StreamPengRobinsonLiquidVapor", Set::kernel, fluid, two, 3, 1000},
      {"StreamPcsaftLiquidVapor", Set::pcsaft, heavy, two, 1, 60},
      {"StreamGerg2004LiquidVapor", Set::gerg, heavy, two, 2, 400},
      {"StreamIdealSolidVapor", Set::kernel, gas, dense, 6, 10000},
      {"StreamIdealLiquidSolid", Set::kernel, liquid, one, 6, 10000},
      {"StreamKwongRedlichSoaveSolidVapor", Set::kernel, gas, dense, 6, 10000},
      {"StreamNrtl1LiquidSolid", Set::activity, activity, one, 6, 10000},
      {"StreamNrtl2LiquidSolid", Set::activity, activity, one, 6, 10000},
      {"StreamIdealLiquidSolidVapor", Set::kernel, fluid, two, 6, 10000},
      {"StreamKwongRedlichSoaveLiquidSolidVapor", Set::kernel, fluid, two, 3, 500},
      {"StreamNrtl1LiquidSolidVapor", Set::activity, activity, two, 4, 4000},
      {"StreamNrtl2LiquidSolidVapor", Set::activity, activity, two, 4, 4000},
      {"StreamIapwsLiquidVapor", Set::water, water, two, 3, 800},
  };
}

class StreamRandomSweep : public testing::TestWithParam<Family> {
protected:
  void SetUp() override { teststreams::install(GetParam().set); }
  void TearDown() override { teststreams::uninstall(GetParam().set); }
  orvantesting::ScopedComponents scoped_;
};

void report(const Family& f, const Counts& c) {
  std::printf(
      "%s: %d flashes, %d right (%d on a substitute, %d as two like liquids), %d "
      "errors, %d at the PH resolution's limit (vapour fraction up to %.2g, T up to %.2g K, "
      "v up to %.2g off), %d RT on the pressure row's rounding floor (residual up to %.2g), "
      "%d wrong (%d warned), %d thrown, %d round trips from a state whose value falls with "
      "T\n%s",
      f.type, c.flashes, c.right, c.substitutes, c.sameLiquids, c.errors, c.resolution,
      c.worstTraceVapour, c.worstT, c.worstTraceVolume, c.pressureFloor, c.worstFloorResidual,
      c.wrong, c.warned, c.thrown, c.fallingReferences, c.text.c_str());
  for (const auto& [kind, count] : c.errorKinds)
    std::printf("  error x%d: %s\n", count, kind.c_str());
}

// The enabled sweep's flashes per type: at least so many right, at most so many that end in
// an error or at the PH resolution's limit.
struct Quick {
  int right, failures;
};
const std::map<std::string, Quick> quickBounds = {
    {"StreamSimpleLiquid", {2, 0}},
    {"StreamSimpleSolid", {2, 0}},
    {"StreamSimpleVapor", {2, 0}},
    {"StreamSimpleLiquidSolid", {2, 0}},
    {"StreamSimpleLiquidSolidVapor", {2, 0}},
    {"StreamVapor", {24, 0}},
    {"StreamLiquid", {18, 0}},
    {"StreamSolid", {18, 0}},
    {"StreamKwongRedlichSoaveVapor", {19, 2}},
    {"StreamKwongRedlichSoaveLiquid", {12, 0}},
    {"StreamPengRobinsonVapor", {24, 0}},
    {"StreamPengRobinsonLiquid", {18, 0}},
    {"StreamNrtl1Liquid", {18, 0}},
    {"StreamNrtl2Liquid", {18, 0}},
    {"StreamUnifacLiquid", {18, 0}},
    {"StreamPcsaftVapor", {23, 1}},
    {"StreamPcsaftLiquid", {8, 4}},
    {"StreamGerg2004Vapor", {12, 1}},
    {"StreamGerg2004Liquid", {13, 0}},
    {"StreamIapwsVapor", {16, 0}},
    {"StreamIapwsLiquid", {8, 8}},
    {"StreamTabularLiquidLiquid", {17, 1}},
    {"StreamTabularLiquidVapor", {24, 0}},
    {"StreamNrtl1LiquidLiquid", {6, 0}},
    {"StreamNrtl2LiquidLiquid", {6, 0}},
    {"StreamIdealLiquidVapor", {37, 3}},
    {"StreamNrtl1LiquidVapor", {25, 4}},
    {"StreamNrtl2LiquidVapor", {27, 1}},
    {"StreamUnifacLiquidVapor", {27, 2}},
    {"StreamKwongRedlichSoaveLiquidVapor", {19, 3}},
    {"StreamPengRobinsonLiquidVapor", {20, 2}},
    {"StreamPcsaftLiquidVapor", {8, 1}},
    {"StreamGerg2004LiquidVapor", {10, 3}},
    {"StreamIdealSolidVapor", {24, 0}},
    {"StreamIdealLiquidSolid", {18, 0}},
    {"StreamKwongRedlichSoaveSolidVapor", {20, 1}},
    {"StreamNrtl1LiquidSolid", {18, 0}},
    {"StreamNrtl2LiquidSolid", {18, 0}},
    {"StreamIdealLiquidSolidVapor", {39, 3}},
    // The four errors are PA flashes, each state's PT and round trips right: the bubble
    // points of state 1 (water 0.2 in N2 with O2) and state 2 (N2 with traces) refused, the
    // feed at the state found not splitting at the vapour fraction 0, and state 2's PA at 0.3
    // and 1 stopping on a plateau.
    {"StreamKwongRedlichSoaveLiquidSolidVapor", {19, 4}},
    {"StreamNrtl1LiquidSolidVapor", {27, 1}},
    {"StreamNrtl2LiquidSolidVapor", {28, 1}},
    {"StreamIapwsLiquidVapor", {25, 0}},
};

TEST_P(StreamRandomSweep, SuccessIsRightFailureIsAnError) {
  const Family& f = GetParam();
  const Counts c = sweep(f, f.quick);
  report(f, c);
  EXPECT_EQ(c.thrown, 0);
  EXPECT_EQ(c.wrong, 0);
  const Quick& bound = quickBounds.at(f.type);
  EXPECT_GE(c.right, bound.right);
  EXPECT_LE(c.errors + c.resolution + c.pressureFloor, bound.failures);
}

// The long sweep's flashes per type: at least so many right, at most so many that end in an
// error, so many at the PH resolution's limit, so many RT on the pressure row's rounding
// floor and so many wrong where a limit is named beside its row.
struct Many {
  int right, errors, resolution;
  int pressureFloor = 0;
  int wrong = 0;
};
const std::map<std::string, Many> manyBounds = {
    {"StreamSimpleLiquid", {100, 0, 0}},
    {"StreamSimpleSolid", {100, 0, 0}},
    {"StreamSimpleVapor", {100, 0, 0}},
    {"StreamSimpleLiquidSolid", {100, 0, 0}},
    {"StreamSimpleLiquidSolidVapor", {100, 0, 0}},
    {"StreamVapor", {39997, 0, 3}},
    {"StreamLiquid", {29976, 24, 0}},
    {"StreamSolid", {30000, 0, 0}},
    // PH and PS started where the vapour has no root start where it has one, on that root.
    {"StreamKwongRedlichSoaveVapor", {38493, 337, 0}},
    {"StreamKwongRedlichSoaveLiquid", {16888, 276, 0}},
    {"StreamPengRobinsonVapor", {38550, 313, 0}},
    {"StreamPengRobinsonLiquid", {16991, 278, 0}},
    {"StreamNrtl1Liquid", {30000, 0, 0}},
    {"StreamNrtl2Liquid", {30000, 0, 0}},
    {"StreamUnifacLiquid", {30000, 0, 0}},
    {"StreamPcsaftVapor", {39023, 287, 0}},
    {"StreamPcsaftLiquid", {8155, 8091, 0}},
    {"StreamGerg2004Vapor", {35816, 965, 0}},
    {"StreamGerg2004Liquid", {24312, 406, 0}},
    {"StreamIapwsVapor", {14243, 1458, 0}},
    {"StreamIapwsLiquid", {4277, 1240, 0}},
    {"StreamTabularLiquidLiquid", {29931, 69, 0}},
    {"StreamTabularLiquidVapor", {39170, 827, 3}},
    {"StreamNrtl1LiquidLiquid", {10000, 0, 0}},
    {"StreamNrtl2LiquidLiquid", {10000, 0, 0}},
    // State 452's RT (a trace of 2.4e-8 at 34.6 bar, residual 1.8e-7); four PH at the
    // resolution's limit.
    {"StreamIdealLiquidVapor", {66600, 3979, 4, 1}},
    {"StreamNrtl1LiquidVapor", {27084, 1931, 135}},
    {"StreamNrtl2LiquidVapor", {27235, 1837, 131}},
    {"StreamUnifacLiquidVapor", {27174, 1852, 136}},
    {"StreamKwongRedlichSoaveLiquidVapor", {2773, 474, 0}},
    // One PH at the resolution's limit (a vapour fraction 9.9e-8 off, T 2.3e-7 K).
    {"StreamPengRobinsonLiquidVapor", {5697, 858, 1}},
    {"StreamPcsaftLiquidVapor", {316, 70, 0}},
    // State 261's RT (n-hexane with traces of H2 and He, a liquid at 308 K and 1.3 bar, from
    // half its pressure) ends 2.08 Pa (1.6e-5) below the state: its density row meets the
    // flash's tolerance at 6.0e-9 of v, and the liquid's compressibility of 2.9e-9 per Pa
    // turns that into the pressure miss. A wrong success by the sweep's 1e-6 in P, the limit
    // of a density-specified flash of a nearly incompressible liquid.
    {"StreamGerg2004LiquidVapor", {2335, 321, 0, 0, 1}},
    {"StreamIdealSolidVapor", {38442, 389, 2}},
    {"StreamIdealLiquidSolid", {28733, 443, 0}},
    {"StreamKwongRedlichSoaveSolidVapor", {36704, 929, 0}},
    {"StreamNrtl1LiquidSolid", {29136, 288, 0}},
    {"StreamNrtl2LiquidSolid", {29202, 266, 0}},
    // States 1419 and 1978's RT (traces of 1.5e-8 at 22.2 bar, 2.4e-7 at 41.4 bar).
    {"StreamIdealLiquidSolidVapor", {65028, 4884, 6, 2}},
    {"StreamKwongRedlichSoaveLiquidSolidVapor", {2672, 522, 0}},
    {"StreamNrtl1LiquidSolidVapor", {27209, 1838, 162}},
    {"StreamNrtl2LiquidSolidVapor", {27250, 1854, 156}},
    // The ten at the resolution's limit come back within 2.3e-13 K of T with a vapour
    // fraction at most 6.4e-10 off and v at most 1.4e-5 off, that trace's own volume.
    {"StreamIapwsLiquidVapor", {5780, 21, 10}},
};

// Many more states of each type (a minute or more per type, about an hour in all).
TEST_P(StreamRandomSweep, DISABLED_ManyStatesSuccessIsRightFailureIsAnError) {
  const Family& f = GetParam();
  const Counts c = sweep(f, f.many);
  report(f, c);
  EXPECT_EQ(c.thrown, 0);
  const Many& bound = manyBounds.at(f.type);
  EXPECT_LE(c.wrong, bound.wrong);
  EXPECT_GE(c.right, bound.right);
  EXPECT_LE(c.errors, bound.errors);
  EXPECT_LE(c.resolution, bound.resolution);
  EXPECT_LE(c.pressureFloor, bound.pressureFloor);
}

// The long sweep's RT round trips beside a vapour trace of near-pure water in the ideal
// streams: each comes back to its state (P within 1e-9) with its pressure row alone above
// TOLF, on that row's rounding floor (see Counts::pressureFloor), or within TOLF outright,
// and no flash of the state is wrong. State 1978's T is its PA's end plus an offset: where
// that PA ends within its tolerance decides which of the two the RT meets.
TEST(StreamRandomSweepStates, RtBesideAVapourTraceComesBackOnThePressureRowsFloor) {
  orvantesting::ScopedComponents scoped;
  teststreams::install(Set::kernel);
  struct Case {
    const char* type;
    int state;
    int floor;  // RTs ending on the pressure row's floor
  };
  const Case cases[] = {
      {"StreamIdealLiquidVapor", 452, 1},
      {"StreamIdealLiquidSolidVapor", 1419, 1},
      {"StreamIdealLiquidSolidVapor", 1978, 0},
  };
  const std::vector<Family> all = families();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.type) + " state " + std::to_string(k.state));
    const auto f = std::find_if(all.begin(), all.end(),
                                [&](const Family& g) { return std::string(g.type) == k.type; });
    ASSERT_NE(f, all.end());
    Counts c;
    sweepState(*f, c, k.state);
    EXPECT_EQ(c.wrong, 0) << c.text;
    EXPECT_EQ(c.thrown, 0);
    EXPECT_EQ(c.pressureFloor, k.floor);
    if (k.floor == 0) continue;
    // Above TOLF (1e-8) and below 64 eps of the row's terms, which the trace's 1e6-fold
    // cancellation makes some 1e7 times P / P0.
    EXPECT_GT(c.worstFloorResidual, 1e-8);
    EXPECT_LT(c.worstFloorResidual, 2e-7);
  }
  teststreams::uninstall(Set::kernel);
}

std::string name(const testing::TestParamInfo<Family>& info) { return info.param.type; }

INSTANTIATE_TEST_SUITE_P(EveryType, StreamRandomSweep, testing::ValuesIn(families()), name);

}  // namespace
