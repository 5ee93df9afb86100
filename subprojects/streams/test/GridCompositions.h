#pragma once
// The flash group's seven compositions per component set, which the grid and the repeat
// sweep both run: CO2, CH4, H2O, N2, O2 for the kernel's set; the GERG set begins CH4, N2,
// CO2, C2H6, C3H8, nC4H10 of its 18.
#include <vector>

namespace teststreams {

inline const std::vector<std::vector<double>> kernelCompositions{
    {0.34, 0.6, 0.058, 0.001, 0.001}, {0.7, 0.3, 0, 0, 0}, {0.3, 0.7, 0, 0, 0},
    {1, 0, 0, 0, 0},                  {0.05, 0.95, 0, 0, 0}, {0.8, 0, 0, 0.2, 0},
    {0.05, 0.05, 0.9, 0, 0}};

// The GERG set's fractions from their leading ones, the rest 0.
inline std::vector<double> gerg(std::vector<double> head) {
  head.resize(18, 0.0);
  return head;
}

inline const std::vector<std::vector<double>> gergCompositions{
    gerg({0.6, 0, 0.4}),          gerg({0.9, 0.05, 0.05}),   gerg({0.85, 0.01, 0.02, 0.07, 0.03, 0.02}),
    gerg({1}),                    gerg({0, 0, 1}),           gerg({0.5, 0, 0, 0.3, 0.2}),
    gerg({0.7, 0.1, 0.1, 0.05, 0.03, 0.02})};

}  // namespace teststreams
