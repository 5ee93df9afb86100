/*
 * Unpacks the coefficient rows of the GERG2004 equation of state into global per-component and
 * per-pair tables. The init_gerg constructor copies the pure-fluid terms, departure functions and
 * reducing parameters, then derives the pair values rhocij and Tcij from the finished pure
 * records. The built flag lets the first init_gerg object constructed fill the tables and become
 * their owner; the destructor releases them only for that owner.
 */
#include "orvan/phases/Gerg2004Tables.h"

#include <cmath>

#include "orvan/phases/DerivativeRecords.h"
#include "orvan/value/ActiveInitializer.h"

namespace Phase {

namespace {
#include "Gerg2004Coefficients.inc"

bool built = false;
}  // namespace

ComponentPure pcp[gergComponents];
binary bp[gergPairs];
reducing rp[gergPairs];
double rhocij[gergPairs];
double Tcij[gergPairs];

// Copies the terms, so the caller's arrays may be temporary. A zero count leaves the old vector in
// place, so a filled record needs clear_pcp before reuse.
void construct_pcp(ComponentPure& c, double rhoc, double Tc, double M, int Kpol, int Kexp,
                   const polynomial_term* pt, const exponential_term* et, const double* n0,
                   const double* theta0) {
  c.rhoc = rhoc;
  c.Tc = Tc;
  c.M = M;
  c.Kpol = Kpol;
  c.Kexp = Kexp;
  if (Kpol > 0) c.pt.assign(pt, pt + Kpol);
  if (Kexp > 0) c.et.assign(et, et + Kexp);
  for (int k = 0; k < 7; ++k) c.ideal.n0_k[k] = n0[k];
  for (int k = 0; k < 4; ++k) c.ideal.theta0_k[k] = theta0[k];
}

void construct_bin(binary& b, double F, int Kpol, int Kexp, const polynomial_term* pt,
                   const double_exponential_term* det) {
  b.F = F;
  b.Kpol = Kpol;
  b.Kexp = Kexp;
  if (Kpol > 0) b.pt.assign(pt, pt + Kpol);
  if (Kexp > 0) b.det.assign(det, det + Kexp);
}

void clear_pcp(ComponentPure& c) {
  c.rhoc = c.Tc = c.M = 0;
  c.Kpol = c.Kexp = 0;
  c.pt.clear();
  c.et.clear();
  c.ideal = ideal_gas{};
}

void clear_bin(binary& b) {
  b.F = 0;
  b.Kpol = b.Kexp = 0;
  b.pt.clear();
  b.det.clear();
}

// Swapping with an empty temporary gives up the storage, which clear() would keep. Kpol and Kexp
// stay as they were and no longer match the vectors.
void destruct_pcp(ComponentPure& c) {
  std::vector<polynomial_term>().swap(c.pt);
  std::vector<exponential_term>().swap(c.et);
}

void destruct_bin(binary& b) {
  std::vector<polynomial_term>().swap(b.pt);
  std::vector<double_exponential_term>().swap(b.det);
}

// Fills pairs with i < j. The result is an inverse density: two critical densities of 8 give (1/2
// + 1/2)^3 = 1.
void fill_rhocij() {
  for (int j = 1; j < gergComponents; ++j)
    for (int i = 0; i < j; ++i)
      rhocij[f(i, j)] = std::pow(1.0 / std::pow(pcp[i].rhoc, 0.3333333333333333) +
                                     1.0 / std::pow(pcp[j].rhoc, 0.3333333333333333),
                                 3);
}

void fill_Tcij() {
  for (int j = 1; j < gergComponents; ++j)
    for (int i = 0; i < j; ++i) Tcij[f(i, j)] = std::sqrt(pcp[i].Tc * pcp[j].Tc);
}

init_gerg::init_gerg() {
  if (built) return;
  built = owner_ = true;
  ad_AD_Init(20);
  for (int k = 0; k < gergComponents; ++k) {
    const PureRow& row = kPure[k];
    std::vector<polynomial_term> pt;
    std::vector<exponential_term> et;
    for (int m = 0; m < row.Kpol; ++m) {
      const TermRow& t = kPureTerms[row.first + m];
      pt.push_back({t.n, t.d, t.t});
    }
    for (int m = 0; m < row.Kexp; ++m) {
      // A row's exponential terms follow its polynomial ones: with first = 10 and Kpol = 6 they
      // start at index 16.
      const TermRow& t = kPureTerms[row.first + row.Kpol + m];
      et.push_back({t.n, t.d, t.t, t.c});
    }
    construct_pcp(pcp[k], row.rhoc, row.Tc, row.M, row.Kpol, row.Kexp, pt.data(), et.data(), row.n0,
                  row.theta0);
  }
  for (const DepartureRow& row : kDeparture) {
    std::vector<polynomial_term> pt;
    std::vector<double_exponential_term> det;
    for (int m = 0; m < row.Kpol; ++m) {
      const DepartureTermRow& t = kDepartureTerms[row.first + m];
      pt.push_back({t.n, t.d, t.t});
    }
    for (int m = 0; m < row.Kexp; ++m) {
      const DepartureTermRow& t = kDepartureTerms[row.first + row.Kpol + m];
      det.push_back({t.n, t.d, t.t, t.eta, t.epsilon, t.beta, t.gamma});
    }
    construct_bin(bp[f(row.i, row.j)], row.F, row.Kpol, row.Kexp, pt.data(), det.data());
  }
  for (const ReducingRow& row : kReducing)
    rp[f(row.i, row.j)] = {row.betaV, row.gammaV, row.betaT, row.gammaT};
  // Both fills read rhoc and Tc from pcp, so they must follow the component loop.
  fill_rhocij();
  fill_Tcij();
}

init_gerg::~init_gerg() {
  if (!owner_) return;
  ad_AD_Final();
  destruct_pcp(pcp[0]);
  for (int i = 0; i + 1 < gergComponents; ++i) {
    for (int j = i + 1; j < gergComponents; ++j) destruct_bin(bp[f(i, j)]);
    destruct_pcp(pcp[i + 1]);
  }
  built = false;
}

void gergTables() {
  // Whichever comes first, this or the static owner below, builds the tables.
  static init_gerg first;
}

// Defined after the tables, so it is constructed after them and destroyed before them.
init_gerg a;

}  // namespace Phase
