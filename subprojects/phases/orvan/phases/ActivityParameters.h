#pragma once
// The process-wide parameter stores of the activity models. They are no part of the stored
// object tree: a program that offers activity phases fills them after the component list is
// complete and before it creates the phases.
//
// NRTL: every pair matrix is N x N doubles in one vector, row-major ((i, j) at i*N + j) with
// N = NCOMPONENTS at each access. resize() sizes every matrix of a store to the current
// component count, keeping the value of each pair that exists before and after; the setters
// then fill both directions of a pair. The models refuse to evaluate a store that is not
// sized for the component list.
// UNIFAC: one subgroup decomposition per component, keyed 0, 1, 2, ... in the order of
// addition (the order of the global component list); a UNIFAC model reads it once, when it
// is built.
//
// Every index a caller passes is checked: a refused call raises ErrorRunTime naming the
// failed condition and writes nothing.
#include <map>
#include <vector>

namespace Phase::Activity {

// The UNIFAC description of one component: subgroup number -> occurrences in one molecule.
struct ComponentUnifac {
  std::map<int, int> subgroups;
};

// Constant parameters: alpha_ij = A(i, j), tau_ij = B(i, j)/T with B in K.
class ParametersNrtl1 {
public:
  ParametersNrtl1() = delete;

  // The component count the store is sized for (0 before the first resize).
  static int size();
  static void resize();
  // A(i, j) = A(j, i) = a.
  static void setA(int i, int j, double a);
  // B(i, j) = bij, B(j, i) = bji.
  static void setB(int i, int j, double bij, double bji);
  static double& A(int i, int j);
  static double& B(int i, int j);

private:
  static std::vector<double> A_;
  static std::vector<double> B_;
};

// Temperature-dependent parameters, T in K:
//   alpha_ij = AA(i, j) + AB(i, j)*(T - 273.15)
//   tau_ij   = TA(i, j) + TB(i, j)/T + TC(i, j)*ln T + TD(i, j)*T
class ParametersNrtl2 {
public:
  ParametersNrtl2() = delete;

  static int size();
  static void resize();
  // One value per direction of the pair for each of TA ... TD.
  static void setTABCD(int i, int j, double TAij, double TAji, double TBij, double TBji,
                       double TCij, double TCji, double TDij, double TDji);
  // AA and AB are symmetric.
  static void setAAB(int i, int j, double aa, double ab);
  static double& AA(int i, int j);
  static double& AB(int i, int j);
  static double& TA(int i, int j);
  static double& TB(int i, int j);
  static double& TC(int i, int j);
  static double& TD(int i, int j);

private:
  static std::vector<double> AA_;
  static std::vector<double> AB_;
  static std::vector<double> TA_;
  static std::vector<double> TB_;
  static std::vector<double> TC_;
  static std::vector<double> TD_;
};

class ParametersUnifac {
public:
  ParametersUnifac() = delete;

  // Stores a copy under the key size().
  static void addComponent(const ComponentUnifac& c);
  // Empties the store; keys start again at 0.
  static void clearComponents();
  static int size();
  // A key that is not stored throws std::out_of_range.
  static ComponentUnifac& at(int i);
  static std::map<int, ComponentUnifac>& components();

private:
  static std::map<int, ComponentUnifac> components_;
};

}  // namespace Phase::Activity
