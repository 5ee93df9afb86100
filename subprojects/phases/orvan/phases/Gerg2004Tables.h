#pragma once
// The GERG-2004 coefficient tables of the 18 natural-gas components: critical data and
// ideal-gas coefficients, pure-component residual terms, binary departure functions and
// reducing parameters, with the two per-pair critical quantities derived from them.
//
// The tables know no component names: a component is its index, in this order: methane,
// nitrogen, carbon dioxide, ethane, propane, n-butane, isobutane, n-pentane, isopentane,
// n-hexane, n-heptane, n-octane, hydrogen, oxygen, carbon monoxide, water, helium, argon.
// Every composition handed to the GERG-2004 functions is read by that position.
//
// The tables are built once, on first use (gergTables()) or by the static owner `a` at load,
// whichever comes first, so a model built during another unit's static initialisation
// still finds them. Each record owns its term arrays; releasing a record leaves it empty,
// never pointing at storage that has gone.
#include <cstdint>
#include <vector>

namespace Phase {

struct polynomial_term {
  double n, d, t;  // n delta^d tau^t
};
struct exponential_term {
  double n, d, t, c;  // n delta^d tau^t exp(-delta^c)
};
struct double_exponential_term {
  // n delta^d tau^t exp(-eta (delta - epsilon)^2 - beta (delta - gamma))
  double n, d, t, eta, epsilon, beta, gamma;
};
struct ideal_gas {
  double n0_k[7];      // n0_1 ... n0_7
  double theta0_k[4];  // theta0_4 ... theta0_7; 0 marks an absent hyperbolic term
};

struct ComponentPure {
  double rhoc;  // critical density, kmol/m3
  double Tc;    // critical temperature, K
  double M;     // molar mass, kg/kmol (read by no calculation)
  std::int32_t Kpol;
  std::int32_t Kexp;
  std::vector<polynomial_term> pt;
  std::vector<exponential_term> et;
  ideal_gas ideal;
};

struct binary {
  double F;  // weighting factor F_ij; 0 for a pair without a departure function
  std::int32_t Kpol;
  std::int32_t Kexp;
  std::vector<polynomial_term> pt;
  std::vector<double_exponential_term> det;
};

struct reducing {
  double betaV, gammaV, betaT, gammaT;  // of the ordered pair (lower index, higher index)
};

inline constexpr int gergComponents = 18;
inline constexpr int gergPairs = 153;

extern ComponentPure pcp[gergComponents];
extern binary bp[gergPairs];
extern reducing rp[gergPairs];
// (rhoc_i^(-1/3) + rhoc_j^(-1/3))^3, eight times 1/rhoc_ij: the 1/8 is applied in rhor.
extern double rhocij[gergPairs];
extern double Tcij[gergPairs];  // sqrt(Tc_i Tc_j), K
// The molar gas constant of the GERG-2004 model, J/(kmol*K).
inline constexpr double R_ = 8314.472;

// The pair index of i < j, 0 ... 152; the order of the arguments is not checked.
constexpr int f(int i, int j) { return i + j * (j - 1) / 2; }

// Fill a record with copies of the given terms (a count of 0 or less copies nothing and
// leaves that array as it was).
void construct_pcp(ComponentPure& c, double rhoc, double Tc, double M, int Kpol, int Kexp,
                   const polynomial_term* pt, const exponential_term* et, const double* n0,
                   const double* theta0);
void construct_bin(binary& b, double F, int Kpol, int Kexp, const polynomial_term* pt,
                   const double_exponential_term* det);
// Every field to zero, the term arrays emptied.
void clear_pcp(ComponentPure& c);
void clear_bin(binary& b);
// Give back the term arrays; the counts stay, the arrays are left empty.
void destruct_pcp(ComponentPure& c);
void destruct_bin(binary& b);
void fill_rhocij();
void fill_Tcij();

// Builds the tables (and sets the GERG-2004 direction count to 20) unless they are built;
// the destructor of the object that built them releases them.
class init_gerg {
public:
  init_gerg();
  ~init_gerg();
  init_gerg(const init_gerg&) = delete;
  init_gerg& operator=(const init_gerg&) = delete;

private:
  bool owner_ = false;
};

// The static owner of the tables.
extern init_gerg a;
// Makes sure the tables are built; every model and every top-level evaluation calls it.
void gergTables();

}  // namespace Phase
