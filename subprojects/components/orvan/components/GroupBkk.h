#pragma once
// Barin-type sets whose ranges touch end to end (the successive modifications of one
// substance), joined into one piecewise correlation that accepts any temperature: below
// the group the lowest set extrapolates, above it the highest; where two sets touch, the
// lower one serves. A temperature that is not a number gives 0.
//
// Each set added must touch the range built so far exactly (bit for bit, no tolerance), so
// the order in which sets are given matters. Sets are kept sorted by their lower end.
#include <iosfwd>
#include <vector>

#include "orvan/components/ParameterBkk.h"

class GroupBkk {
public:
  // Adds the sets in list order. An empty list is refused (ErrorRunTime): a group without
  // a range has nothing to answer.
  explicit GroupBkk(const std::vector<ParameterBkk>& sets);
  // p1 always; then p2..p7 up to the first that equals ParameterBkk::Zero (the rest are
  // ignored, whatever they hold).
  GroupBkk(const ParameterBkk& p1, const ParameterBkk& p2, const ParameterBkk& p3,
           const ParameterBkk& p4, const ParameterBkk& p5, const ParameterBkk& p6,
           const ParameterBkk& p7);

  // Adds a set touching the group's lower or upper end; anything else is an inconsistent
  // group (assertion).
  void push_(const ParameterBkk& p);

  Active calculate_(ParameterBkk::property p, const Active& T) const;
  Active cp(const Active& T) const { return calculate_(ParameterBkk::heatCapacity, T); }
  Active h(const Active& T) const { return calculate_(ParameterBkk::enthalpy, T); }
  Active s(const Active& T) const { return calculate_(ParameterBkk::entropy, T); }
  Active g(const Active& T) const { return calculate_(ParameterBkk::gibbs, T); }

  // One-set groups only (ErrorRunTime otherwise, the group unchanged); only the values of
  // the arguments are used.
  // Shifts the enthalpy so that h(298.15 K) is dh0.
  void setDh0(const Active& dh0);
  // Makes the heat capacity the constant cp, keeping h(298.15 K).
  void setCp(const Active& cp);

  double xmin() const { return xmin_; }
  double xmax() const { return xmax_; }
  const std::vector<ParameterBkk>& sets() const { return sets_; }

  // Each set as ParameterBkk prints it, one per line.
  std::ostream& print_(std::ostream& os) const;

private:
  std::vector<ParameterBkk> sets_;
  double xmin_ = 0.0;
  double xmax_ = 0.0;
};

std::ostream& operator<<(std::ostream& os, const GroupBkk& g);
