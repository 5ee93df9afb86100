#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "orvan/core/Ordering.h"

// Orders spiral candidates by their distance from the starting point.
bool closer(const std::pair<int, int>& a, const std::pair<int, int>& b);

// A greedy walk that starts at an initial point and stays as close to it as it can: each
// round takes, among the unvisited points nearest to the current one (in a search box that
// grows until it holds one), the point nearest to the initial point; the first one
// enumerated wins among equals while the candidates are few (std::sort under closer).
//
// The whole order is built by the constructor and held in two maps, so a grid must also
// stay within maximumSpiralPoints (ErrorRunTime beyond it, as for an initial id outside
// the grid): each point of a study is one model calculation, so a million is ample.
class OrderingSpiral : public Ordering {
public:
  static constexpr std::int64_t maximumSpiralPoints = 1000000;

  OrderingSpiral(const std::vector<int>& m, int initial);

  int idFromRound(int round) const override;
  int nextId() override;
  int roundFromId(int id) const override;
  const char* name() const override { return name_; }
  bool lastId() const override { return round_ >= maxRound(); }
  int initial() const override { return initial_; }
  int localIdFromRound(int round, int i) const override;

  static constexpr const char* name_ = "pseudo-spiral";

private:
  // The search box around centre: the lower corner's id, then the next id with digit 0
  // varying fastest, end_() once the box is done.
  int begin_(int centre, int radius);
  int next_();
  static int end_() { return -1; }
  // Whether the box of this radius around the current point holds an unvisited point
  // that the box of the radius one less does not.
  bool shellHasUnvisited_(int radius);
  void print_(const std::vector<std::pair<int, int>>& pairs) const;
  void printVisited_() const;

  int round_ = 0;
  int initial_;
  std::map<int, int> direct_;   // round -> id
  std::map<int, int> reverse_;  // id -> round
  int current_;
  int radius_ = 1;
  std::vector<std::pair<int, int>> candidates_;  // (id, distance from the initial point)
  std::set<int> visited_;
  std::vector<char> seen_;  // visited_ by id, for the search; released once the order is built
  std::vector<int> lower_;
  std::vector<int> cursor_;
  std::vector<int> upper_;  // exclusive
};
