#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Orders in which a sensitivity study visits the points of its rectangular grid.
//
// A grid point's id is a mixed-radix number: digit i (0 the least significant) is the
// point's index on axis i, which has m_i points, so id = x_0 + m_0 (x_1 + m_1 (x_2 + ...)).
// Each step of a visiting order is a round, numbered from 0; every ordering maps rounds to
// ids and back. The study passes its controlled variables' point counts in reverse order,
// so localIdFromRound(round, i) (digit k-1-i) is the point index of controlled variable i.
//
// Three orders exist: lexicographical (round = id), reflected mixed-radix Gray code (the
// fast axes run forth and back, so consecutive points differ by one step on one axis) and
// a pseudo-spiral (OrderingSpiral.h) that stays near a starting point. The orders other
// than the plain one keep consecutive points close, since each round of a study starts
// from the previous round's solution.
//
// Bad grids are refused with ErrorRunTime before anything is built: no axis, an axis of
// fewer than one point, or maximumPoints points or more in all (the count is taken in 64
// bits, so an overflowing product is refused too, never wrapped).
//
// Operations declared const write the working digit vectors and the text buffer, which are
// scratch: one ordering object serves one user at a time.
class Ordering {
public:
  // Grids must stay below 2^31 points: ids and rounds are ints.
  static constexpr std::int64_t maximumPoints = std::int64_t{1} << 31;

  explicit Ordering(const std::vector<int>& m);
  virtual ~Ordering();

  virtual int idFromRound(int round) const = 0;
  // The iteration protocol: initial() is the first id, each nextId() the next one, and
  // lastId() turns true only after nextId() was called once more after the last point
  // (the id of that extra call means nothing).
  virtual int nextId() = 0;
  virtual int roundFromId(int id) const = 0;
  virtual const char* name() const = 0;
  virtual bool lastId() const = 0;
  virtual int initial() const { return 0; }
  // The point index of axis k-1-i in round.
  virtual int localIdFromRound(int round, int i) const = 0;

  // The number of grid points, which is the number of rounds.
  int maxRound() const { return n_; }
  int dimensions() const { return k_; }

  void toInternalRepresentation_(int id, std::vector<int>& x) const;
  int fromInternalRepresentation_(const std::vector<int>& x) const;
  // Advances the working digits as a mixed-radix counter; defined while they are not all
  // at their largest values.
  void incrementInternalRepresentation_() const;
  // The point index of axis k-1-i of id.
  int localIdFromId(int id, int i) const;
  // Chebyshev distance: the largest difference of a digit of a and of b.
  int distance(int a, int b) const;
  // "(x_(k-1) ... x_0)" of the working digits, cut at the buffer's 256 characters.
  const char* digits() const;
  // The whole order as a table on standard output, for debugging.
  void print() const;

protected:
  int k_;
  std::vector<int> m_;
  mutable char text_[256];
  mutable std::vector<int> x_;  // the digits of the last id converted
  mutable std::vector<int> y_;  // scratch for distance and the Gray conversions

private:
  int n_;
};

class OrderingLexicographical : public Ordering {
public:
  explicit OrderingLexicographical(const std::vector<int>& m);

  int idFromRound(int round) const override { return round; }
  int nextId() override;
  int roundFromId(int id) const override { return id; }
  const char* name() const override { return name_; }
  bool lastId() const override { return round_ >= maxRound(); }
  int localIdFromRound(int round, int i) const override;

  static constexpr const char* name_ = "lexicographical ordering";

private:
  int round_ = 0;
};

// The radix and working digit vectors carry one more position, a sentinel digit that turns
// non-zero when the stepping of nextId() runs past the last point; everything else uses
// the first k positions only. idFromRound and roundFromId overwrite the working digits, so
// a caller mixing them with nextId() must leave the working digits at the current Gray
// digits before the next step.
class OrderingReflectedGray : public Ordering {
public:
  explicit OrderingReflectedGray(const std::vector<int>& m);

  // Also leaves the plain digits of round in the working digits.
  int idFromRound(int round) const override;
  int nextId() override;
  // Also leaves the digits of id in the working digits.
  int roundFromId(int id) const override;
  const char* name() const override { return name_; }
  bool lastId() const override { return x_[static_cast<std::size_t>(k_)] != 0; }
  int localIdFromRound(int round, int i) const override;

  static constexpr const char* name_ = "reflected mixed-radix Gray code";

private:
  int grayInternalRepresentation_();

  std::vector<int> s_;  // direction of each digit, +1 or -1, the sentinel's included
};
