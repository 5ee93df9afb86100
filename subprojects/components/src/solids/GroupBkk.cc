/*
 * Joins Barin sets into one gapless temperature range and evaluates a quantity over it. Each set
 * added must touch the range so far, and the list is kept sorted by xmin, so a lookup picks the
 * set holding T, or extrapolates from the first or last one.
 */
#include "orvan/components/GroupBkk.h"

#include <algorithm>
#include <ostream>

#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"

GroupBkk::GroupBkk(const std::vector<ParameterBkk>& sets) {
  if (sets.empty())
    throw ErrorRunTime(__PRETTY_FUNCTION__, "a parameter group needs at least one set");
  for (const ParameterBkk& p : sets) push_(p);
}

GroupBkk::GroupBkk(const ParameterBkk& p1, const ParameterBkk& p2, const ParameterBkk& p3,
                   const ParameterBkk& p4, const ParameterBkk& p5, const ParameterBkk& p6,
                   const ParameterBkk& p7) {
  push_(p1);
  for (const ParameterBkk* p : {&p2, &p3, &p4, &p5, &p6, &p7}) {
    // The first Zero ends the list; sets after it are ignored.
    if (!(*p != ParameterBkk::Zero)) break;
    push_(*p);
  }
}

void GroupBkk::push_(const ParameterBkk& p) {
  if (sets_.empty()) {
    xmin_ = p.xmin();
    // Order matters: 298-500, then 1000-1500 fails even if 500-1000 would follow.
    xmax_ = p.xmax();
  } else if (p.xmax() == xmin_) {
    xmin_ = p.xmin();
  } else if (p.xmin() == xmax_) {
    xmax_ = p.xmax();
  } else {
    assertionFailed("Inconsistent Barin parameter group", __FILE__, __LINE__, __PRETTY_FUNCTION__);
  }
  sets_.push_back(p);
  std::stable_sort(sets_.begin(), sets_.end(), bp_smaller);
}

Active GroupBkk::calculate_(ParameterBkk::property p, const Active& T) const {
  if (sets_.empty()) return Active(0.0);
  if (xmin_ > T.val()) return sets_.front().extrapolatesx_(p, T);
  if (T.val() > xmax_) return sets_.back().extrapolatedx_(p, T);
  // At a shared end the lower set answers, as it is met first.
  for (const ParameterBkk& set : sets_)
    if (set.xmin() <= T.val() && T.val() <= set.xmax()) return set.calculate_(p, T);
  return Active(0.0);  // only a temperature that is not a number gets here
}

void GroupBkk::setDh0(const Active& dh0) {
  if (sets_.size() != 1)
    throw ErrorRunTime("GroupBkk::setDh0",
                       "setDh0 only supported if the group contains only one parameter set");
  // h moves one for one with A, so adding the difference lands on dh0.
  const double hOld = h(Active(298.15)).val();
  ParameterBkk& set = sets_.front();
  set.setA(set.get_a() + dh0.val() - hOld);
}

void GroupBkk::setCp(const Active& cp) {
  const double hOld = h(Active(298.15)).val();
  if (sets_.size() != 1)
    throw ErrorRunTime("GroupBkk::setCp",
                       "setCp only supported if the group contains only one parameter set");
  ParameterBkk& set = sets_.front();
  // With D to H at 0, cp is -C at every T. A then restores the old h at 298.15 K; B stays, so the
  // entropy shifts.
  set.setC(-cp.val());
  set.setD(0.0);
  set.setE(0.0);
  set.setF(0.0);
  set.setG(0.0);
  set.setH(0.0);
  const double hNew = h(Active(298.15)).val();
  set.setA(set.get_a() + hOld - hNew);
}

std::ostream& GroupBkk::print_(std::ostream& os) const {
  for (const ParameterBkk& p : sets_) p.print_(os) << std::endl;
  return os;
}

std::ostream& operator<<(std::ostream& os, const GroupBkk& g) { return g.print_(os); }
