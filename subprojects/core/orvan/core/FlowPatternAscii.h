/*
 * The constructor does the analysis once: it copies the drawing, then follows each arrow to fill
 * two grids that the inlet and outlet queries and counts read. Both grids are indexed row first,
 * while the methods take the column first.
 */
#pragma once

#include <array>
#include <string>

#include "orvan/core/FlowPattern.h"
#include "orvan/utility/Assert.h"

// A pattern drawn as NY rows of NX arrows ("^", "v", ">", "<"), top row first. A cell is
// an inlet when no cell flows into it and an outlet when its flow leaves the grid.
template <int NX, int NY>
class FlowPatternAscii : public FlowPattern {
public:
  explicit FlowPatternAscii(const std::array<std::string, NY>& pattern) : FlowPattern(NX, NY) {
    for (int j = 0; j < NY; ++j) {
      ORVAN_ASSERT(pattern[j].size() == static_cast<std::size_t>(NX));
      pattern_[j] = pattern[j];
    }
    // Every cell starts as an inlet and loses that mark when an arrow points at it, so both grids
    // must be filled before the walk.
    for (auto& row : in_) row.fill(true);
    for (auto& row : out_) row.fill(false);
    for (int j = 0; j < NY; ++j) {
      for (int i = 0; i < NX; ++i) {
        const Direction d = translate_(pattern_[j][i]);
        // The test comes first because a step off the grid has no valid target in in_. With one
        // row ">>", cell (0, 0) clears the mark of (1, 0), which itself becomes the outlet.
        if (leaves_(d, i, j))
          out_[j][i] = true;
        else
          in_[translateY_(d, j)][translateX_(d, i)] = false;
      }
    }
  }

  int countIn() const override { return count_(in_); }
  int countOut() const override { return count_(out_); }
  Direction operator()(int i, int j) const override {
    checkCell_(i, j);
    return translate_(pattern_[j][i]);
  }
  bool in(int i, int j) const override { return in_[j][i]; }
  bool out(int i, int j) const override { return out_[j][i]; }

private:
  using Grid = std::array<std::array<bool, NX>, NY>;

  Direction translate_(char ch) const {
    if (ch == symbols_[0]) return Direction::up;
    if (ch == symbols_[1]) return Direction::down;
    if (ch == symbols_[2]) return Direction::right;
    ORVAN_ASSERT(ch == symbols_[3]);
    return Direction::left;
  }
  static int count_(const Grid& grid) {
    int n = 0;
    for (const auto& row : grid)
      for (bool cell : row) n += cell ? 1 : 0;
    return n;
  }

  std::array<std::string, NY> pattern_;
  // translate_ matches by position, so this order must stay up, down, right, left.
  std::array<char, 4> symbols_{'^', 'v', '>', '<'};
  Grid in_;
  Grid out_;
};
