#include "orvan/core/OrderingSpiral.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"

bool closer(const std::pair<int, int>& a, const std::pair<int, int>& b) {
  return a.second < b.second;
}

namespace {

// The grid as the spiral accepts it: the base refuses bad radices first, then the walk's
// own limits are checked before any of it is built.
const std::vector<int>& spiralGrid(const std::vector<int>& m) {
  std::int64_t n = 1;
  for (int r : m) {
    if (r < 1) return m;  // the base refuses it with its own reason
    n *= r;
    if (n > OrderingSpiral::maximumSpiralPoints)
      throw ErrorRunTime("OrderingSpiral::OrderingSpiral(const std::vector<int>&, int)",
                         "Grid too large for the pseudo-spiral: more than " +
                             std::to_string(OrderingSpiral::maximumSpiralPoints) + " points");
  }
  return m;
}

}  // namespace

OrderingSpiral::OrderingSpiral(const std::vector<int>& m, int initial)
    : Ordering(spiralGrid(m)), initial_(initial), current_(initial) {
  if (initial < 0 || initial >= maxRound())
    throw ErrorRunTime(__PRETTY_FUNCTION__, "Initial point " + std::to_string(initial) +
                                                " outside the grid of " +
                                                std::to_string(maxRound()) + " points");
  lower_.assign(m.size(), 0);
  cursor_.assign(m.size(), 0);
  upper_.assign(m.size(), 0);
  seen_.assign(static_cast<std::size_t>(maxRound()), 0);
  direct_[0] = initial_;
  reverse_[initial_] = 0;
  visited_.insert(initial_);
  seen_[static_cast<std::size_t>(initial_)] = 1;
  for (int r = 1; r < maxRound(); ++r) {
    candidates_.clear();
    radius_ = 1;
    // The box grows until it holds an unvisited point; it covers the whole grid at the
    // latest once the radius reaches the largest radix, and unvisited points remain. Only
    // the new shell of each larger box is searched, and the whole box is enumerated once,
    // at the radius found: the same candidates in the same order as enumerating every box
    // in full, without the work growing with the cube of the radius near a used-up corner.
    while (!shellHasUnvisited_(radius_)) ++radius_;
    for (int id = begin_(current_, radius_); id != end_(); id = next_())
      if (!seen_[static_cast<std::size_t>(id)])
        candidates_.emplace_back(id, distance(initial_, id));
    std::sort(candidates_.begin(), candidates_.end(), closer);
    current_ = candidates_.front().first;
    visited_.insert(current_);
    seen_[static_cast<std::size_t>(current_)] = 1;
    direct_[r] = current_;
    reverse_[current_] = r;
  }
  ORVAN_ASSERT(visited_.size() == (unsigned int)maxRound());
  round_ = 0;
  toInternalRepresentation_(initial_, x_);
  seen_.clear();
  seen_.shrink_to_fit();
}

bool OrderingSpiral::shellHasUnvisited_(int radius) {
  begin_(current_, radius);
  std::vector<int> centre(cursor_.size());
  toInternalRepresentation_(current_, centre);
  const auto unvisited = [this](int x0) {
    cursor_[0] = x0;
    return !seen_[static_cast<std::size_t>(fromInternalRepresentation_(cursor_))];
  };
  // Rows along digit 0: a row whose other digits all lie inside the smaller box meets the
  // shell at its two ends only; any other row lies in the shell entirely.
  for (;;) {
    bool inside = true;
    for (std::size_t i = 1; i < cursor_.size(); ++i)
      inside = inside && std::abs(cursor_[i] - centre[i]) < radius;
    if (inside) {
      if (centre[0] - radius >= 0 && unvisited(centre[0] - radius)) return true;
      if (centre[0] + radius < m_[0] && unvisited(centre[0] + radius)) return true;
    } else {
      for (int x0 = lower_[0]; x0 < upper_[0]; ++x0)
        if (unvisited(x0)) return true;
    }
    std::size_t i = 1;
    for (; i < cursor_.size(); ++i) {
      if (++cursor_[i] < upper_[i]) break;
      cursor_[i] = lower_[i];
    }
    if (i == cursor_.size()) return false;
  }
}

int OrderingSpiral::begin_(int centre, int radius) {
  toInternalRepresentation_(centre, cursor_);
  for (std::size_t i = 0; i < cursor_.size(); ++i) {
    lower_[i] = std::max(cursor_[i] - radius, 0);
    upper_[i] = std::min(m_[i], cursor_[i] + radius + 1);
    cursor_[i] = lower_[i];
  }
  return fromInternalRepresentation_(cursor_);
}

int OrderingSpiral::next_() {
  for (std::size_t i = 0; i < cursor_.size(); ++i) {
    if (++cursor_[i] < upper_[i]) return fromInternalRepresentation_(cursor_);
    cursor_[i] = lower_[i];
  }
  return end_();
}

int OrderingSpiral::idFromRound(int round) const {
  const auto id = direct_.find(round);
  ORVAN_ASSERT(id != direct_.end());
  return id->second;
}

int OrderingSpiral::roundFromId(int id) const {
  const auto round = reverse_.find(id);
  ORVAN_ASSERT(round != reverse_.end());
  return round->second;
}

int OrderingSpiral::nextId() {
  ++round_;
  const auto id = direct_.find(round_);
  if (id == direct_.end()) return 0;
  toInternalRepresentation_(id->second, x_);
  return id->second;
}

int OrderingSpiral::localIdFromRound(int round, int i) const {
  toInternalRepresentation_(idFromRound(round), x_);
  return x_[static_cast<std::size_t>(k_ - 1 - i)];
}

void OrderingSpiral::print_(const std::vector<std::pair<int, int>>& pairs) const {
  for (const auto& [first, second] : pairs) std::cout << "[" << first << ", " << second << "] ";
  std::cout << std::endl;
}

void OrderingSpiral::printVisited_() const {
  std::cout << "Visited points: ";
  for (int id : visited_) std::cout << "[" << id << "] ";
  std::cout << std::endl;
}
