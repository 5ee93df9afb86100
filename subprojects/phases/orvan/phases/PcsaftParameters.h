#pragma once
// The process-wide parameters of the PC-SAFT equation of state: per component the segment
// number m, the segment diameter sigma (Angstrom) and the dispersion energy epsilon/k (K),
// and the binary interaction parameters k_ij. Every PC-SAFT model reads the same tables
// at each preparation of a state, so a program sets them after creating its PC-SAFT
// phases and before calculating them.
//
// Both tables are column-major with a stride of NC: parame(i, c) at i + NC*c (columns 0, 1,
// 2 = m, sigma, epsilon/k; 3 and 4 reserved) and k_ij at i + NC*j. k_ij is used as stored:
// nothing makes it symmetric and its diagonal enters the like pairs.
namespace Phase {

class PcsaftParameters {
public:
  static constexpr int NC = 9;

  static int ncomp;
  static double kij[NC * NC];
  static double parame[NC * 5];

  // Sets the count in use to nc (0..NC) and zeroes only the interaction entries that come
  // newly into use, so a resize to the count in use keeps the k_ij a program has set.
  // Refused with ErrorRunTime outside 0..NC, nothing changed.
  static void resize(int nc);
  int ncomponents() const { return ncomp; }
  // Row i (0 <= i < ncomp) of parame; refused outside, nothing changed.
  static void setparameters(int i, const double& m, const double& sigma, const double& epsk);
  // k_ij for 0 <= i, j < ncomp; refused outside, nothing changed.
  static void setkij(int i, int j, double value);
};

}  // namespace Phase
