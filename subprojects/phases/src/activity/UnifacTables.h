#pragma once
// The published standard UNIFAC (vapour-liquid equilibrium) group tables as program
// constants: 113 subgroups with their main group and R_k, Q_k, and 1,270 ordered main-group
// interaction parameters a(m, n) in K. UnifacTables.cc is generated from the published table
// by scripts/unifac-tables.py; every UNIFAC model copies these rows into its own maps.
#include <array>

namespace Phase::Activity::UnifacTables {

struct Subgroup {
  int k;             // subgroup number of the published table
  int mainGroup;     // its main group
  double R;          // volume parameter R_k, dimensionless
  double Q;          // surface-area parameter Q_k, dimensionless
  const char* name;  // the group's formula, as published
};

struct Interaction {
  int m;
  int n;
  double a;  // a(m, n), K
};

extern const std::array<Subgroup, 113> subgroups;
extern const std::array<Interaction, 1270> interactions;

}  // namespace Phase::Activity::UnifacTables
