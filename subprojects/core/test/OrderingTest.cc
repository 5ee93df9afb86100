/*
 * Checks three ways of walking the points of a mixed-radix grid: lexicographical, reflected Gray
 * code and a pseudo-spiral. byRound() looks up each id from its round number, while byStepping()
 * drives initial(), nextId() and lastId(); several tests require both routes to give the same
 * sequence, so a change to one must keep the other in step. Expected sequences come from
 * written-out tables, from general properties, or from a slower second implementation of the
 * spiral. Radices are passed with the fastest axis first, but digits print with the slowest axis
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvan/core/Ordering.h"
#include "orvan/core/OrderingSpiral.h"
#include "orvan/utility/testing/ErrorOf.h"

namespace {

using Ids = std::vector<int>;

// Needs no initial() or nextId() call beforehand, since each round is looked up on its own. The
// const reference also lets a caller pass a temporary.
Ids byRound(const Ordering& o) {
  Ids ids;
  for (int round = 0; round < o.maxRound(); ++round) ids.push_back(o.idFromRound(round));
  return ids;
}

// The iteration protocol from initial(): the ids up to (not with) the call that turns
// lastId() true, and the id that call returned.
std::pair<Ids, int> byStepping(Ordering& o) {
  Ids ids{o.initial()};
  int id = o.nextId();
  // lastId() turns true one call after the last point, so an id is stored only once this check has
  // failed. On a grid of one point the first nextId() already ends the loop, and ids holds just
  // the initial id.
  while (!o.lastId()) {
    ids.push_back(id);
    id = o.nextId();
  }
  return {ids, id};
}

TEST(Ordering, KnownOrders) {
  struct Case {
    const char* what;
    // A factory rather than an object, because the test needs two separate orderings for each
    // case.
    std::function<std::unique_ptr<Ordering>()> make;
    Ids ids;
    int pastTheEnd;  // the meaningless id of the extra nextId()
  };
  // In Gray (3, 2) the fast axis runs 0 1 2, then the slow axis steps and the fast one runs back,
  // giving 5 4 3. The extra nextId() repeats the last id for a Gray code, returns the number of
  // points for the lexicographical order, and 0 for the spiral.
  const Case cases[] = {
      {"Gray (3, 2)",
       [] {
         return std::make_unique<OrderingReflectedGray>(Ids{3, 2});
       },
       {0, 1, 2, 5, 4, 3},
       3},
      {"Gray (4, 2)",
       [] {
         return std::make_unique<OrderingReflectedGray>(Ids{4, 2});
       },
       {0, 1, 2, 3, 7, 6, 5, 4},
       4},
      {"lexicographical (3, 2)",
       [] {
         return std::make_unique<OrderingLexicographical>(Ids{3, 2});
       },
       {0, 1, 2, 3, 4, 5},
       6},
      {"spiral (3, 3) from the centre",
       [] {
         // Each step goes to an unvisited neighbour of the current point, not of the centre. All
         // eight outer points lie at distance 1 from the centre, so ties decide, and the lower id
         // wins: 4 goes to 0, then 1, 2, 5, 7, 3, 6. Around 6 = (2 0) every neighbour is visited,
         // so the search widens to radius 2 and finds 8.
         return std::make_unique<OrderingSpiral>(Ids{3, 3}, 4);
       },
       {4, 0, 1, 2, 5, 7, 3, 6, 8},
       0},
      {"Gray, radix 1", [] { return std::make_unique<OrderingReflectedGray>(Ids{1}); }, {0}, 0},
      {"lexicographical, radix 1",
       [] { return std::make_unique<OrderingLexicographical>(Ids{1}); },
       {0},
       1},
      {"spiral, radix 1", [] { return std::make_unique<OrderingSpiral>(Ids{1}, 0); }, {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto o = c.make();
    EXPECT_EQ(o->maxRound(), static_cast<int>(c.ids.size()));
    EXPECT_EQ(byRound(*o), c.ids);
    for (int round = 0; round < o->maxRound(); ++round)
      EXPECT_EQ(o->roundFromId(o->idFromRound(round)), round);
    // Stepping changes the ordering it runs on, so it gets a new one that the round lookups above
    // have not touched.
    auto fresh = c.make();
    const auto [stepped, pastTheEnd] = byStepping(*fresh);
    EXPECT_EQ(stepped, c.ids);
    EXPECT_EQ(pastTheEnd, c.pastTheEnd);
    EXPECT_TRUE(fresh->lastId());
  }
}

TEST(Ordering, Names) {
  EXPECT_STREQ(OrderingLexicographical({2}).name(), "lexicographical ordering");
  EXPECT_STREQ(OrderingReflectedGray({2}).name(), "reflected mixed-radix Gray code");
  EXPECT_STREQ(OrderingSpiral({2}, 0).name(), "pseudo-spiral");
}

TEST(Ordering, GrayStepsOneAxisByOneOnEveryGrid) {
  // The grids include axes of a single point, first and in the middle, which can never move and
  // must be passed over when the code carries to the next axis.
  for (const Ids& m : {Ids{3, 2, 4}, Ids{2, 2, 2, 2}, Ids{5, 1, 3}, Ids{1, 4}, Ids{7}}) {
    OrderingReflectedGray o(m);
    const Ids ids = byRound(o);
    for (std::size_t r = 1; r < ids.size(); ++r) {
      EXPECT_EQ(o.distance(ids[r - 1], ids[r]), 1) << "round " << r;
      EXPECT_EQ(o.roundFromId(ids[r]), static_cast<int>(r));
    }
    OrderingReflectedGray stepping(m);
    EXPECT_EQ(byStepping(stepping).first, ids);
  }
}

TEST(Ordering, SpiralVisitsEveryPointOnceNearItsStart) {
  for (const auto& [m, initial] : {std::pair{Ids{4, 3}, 6}, std::pair{Ids{5, 5, 3}, 37},
                                   std::pair{Ids{9}, 4}, std::pair{Ids{6, 2}, 0}}) {
    OrderingSpiral o(m, initial);
    const Ids ids = byRound(o);
    EXPECT_EQ(ids.front(), initial);
    // There are as many rounds as points, so if no id repeats, every point has been visited.
    std::vector<bool> seen(ids.size(), false);
    for (std::size_t r = 0; r < ids.size(); ++r) {
      ASSERT_FALSE(seen[static_cast<std::size_t>(ids[r])]);
      seen[static_cast<std::size_t>(ids[r])] = true;
      EXPECT_EQ(o.roundFromId(ids[r]), static_cast<int>(r));
    }
    OrderingSpiral stepping(m, initial);
    EXPECT_EQ(byStepping(stepping).first, ids);
  }
}

// The walk as first stated: every box enumerated in full, growing by one until it holds
// an unvisited point; the ordering searches only each box's new shell.
Ids spiralByFullBoxes(const Ids& m, int initial) {
  const OrderingLexicographical grid(m);
  const int n = grid.maxRound();
  const std::size_t k = m.size();
  Ids order{initial};
  std::vector<bool> visited(static_cast<std::size_t>(n), false);
  visited[static_cast<std::size_t>(initial)] = true;
  int current = initial;
  for (int r = 1; r < n; ++r) {
    std::vector<std::pair<int, int>> candidates;
    // The box grows around the current point until it holds something unvisited. It ends because r
    // < n leaves at least one such point, and a large enough radius covers the whole grid.
    for (int radius = 1; candidates.empty(); ++radius) {
      Ids c(k), lower(k), upper(k);
      grid.toInternalRepresentation_(current, c);
      for (std::size_t i = 0; i < k; ++i) {
        // The box is clipped to the grid, with lower inclusive and upper exclusive. On an axis of
        // 3 points with c[i] = 0 and radius 1, the bounds are 0 and 2, so the cursor takes 0 and
        // 1.
        lower[i] = std::max(c[i] - radius, 0);
        upper[i] = std::min(m[i], c[i] + radius + 1);
      }
      Ids cursor = lower;
      for (bool more = true; more;) {
        const int id = grid.fromInternalRepresentation_(cursor);
        if (!visited[static_cast<std::size_t>(id)])
          candidates.emplace_back(id, grid.distance(initial, id));
        // Advances the cursor like an odometer, axis 0 fastest. An axis that reaches its upper
        // bound falls back to lower and the next one steps; when all of them fall back, more stays
        // false and the box is done.
        more = false;
        for (std::size_t i = 0; i < k && !more; ++i) {
          if (++cursor[i] < upper[i])
            more = true;
          else
            cursor[i] = lower[i];
        }
      }
    }
    // Each pair carries the id and its distance from the start of the walk, not from the current
    // point, so the sort pulls the walk back towards the start.
    std::sort(candidates.begin(), candidates.end(), closer);
    current = candidates.front().first;
    visited[static_cast<std::size_t>(current)] = true;
    order.push_back(current);
  }
  return order;
}

TEST(Ordering, SpiralSearchesShellsAsFullBoxesWould) {
  // The starts cover the middle, a corner and off-centre points. On 200 points from 150, the walk
  // goes down from 149 to 0, and then the box has to grow to radius 151 before it reaches 151.
  for (const auto& [m, initial] :
       {std::pair{Ids{30, 30}, 465}, std::pair{Ids{40, 25}, 0}, std::pair{Ids{8, 1, 9, 7}, 250},
        std::pair{Ids{12, 12, 12}, 1000}, std::pair{Ids{200}, 150}}) {
    SCOPED_TRACE(testing::PrintToString(m));
    EXPECT_EQ(byRound(OrderingSpiral(m, initial)), spiralByFullBoxes(m, initial));
  }
}

TEST(Ordering, DigitsAndDistances) {
  OrderingLexicographical o({3, 3});
  EXPECT_EQ(o.dimensions(), 2);
  EXPECT_EQ(o.distance(4, 4), 0);
  EXPECT_EQ(o.distance(0, o.maxRound() - 1), 2);
  // Both axes differ by 1 and the distance is still 1: it is the largest difference on one axis,
  // not the sum.
  EXPECT_EQ(o.distance(1, 5), 1);  // (0 1) and (1 2)

  // localIdFromId() leaves the digits of its id in the object, and digits() and
  // incrementInternalRepresentation_() work on them. The order of the calls below therefore
  // matters.
  OrderingLexicographical p({3, 2});
  EXPECT_EQ(p.localIdFromId(5, 0), 1);  // the most significant digit
  EXPECT_EQ(p.localIdFromId(5, 1), 2);
  EXPECT_STREQ(p.digits(), "(1 2)");
  std::vector<int> x(2);
  // 4 = 1 * 3 + 1, so both axes have index 1.
  p.toInternalRepresentation_(4, x);
  EXPECT_EQ(x, (Ids{1, 1}));
  EXPECT_EQ(p.fromInternalRepresentation_(x), 4);
  EXPECT_STREQ(p.digits(), "(1 2)");  // a conversion into another vector leaves them
  p.localIdFromId(1, 0);
  p.incrementInternalRepresentation_();  // (0 1) -> (0 2)
  EXPECT_STREQ(p.digits(), "(0 2)");
  p.incrementInternalRepresentation_();  // (0 2) -> (1 0): a carry
  EXPECT_STREQ(p.digits(), "(1 0)");

  // localIdFromRound(round, i) is the index of axis k-1-i: the study's variable i.
  OrderingReflectedGray g({3, 2});
  // Round 3 of this order is id 5, with digits (1 2).
  EXPECT_EQ(g.localIdFromRound(3, 0), 1);
  EXPECT_EQ(g.localIdFromRound(3, 1), 2);
  OrderingSpiral s({3, 3}, 4);
  EXPECT_EQ(s.localIdFromRound(4, 0), 1);  // id 5 = (1 2)
  EXPECT_EQ(s.localIdFromRound(4, 1), 2);
  EXPECT_EQ(s.initial(), 4);

  // The text is cut to its buffer: 200 axes of one point.
  OrderingLexicographical wide(Ids(200, 1));
  // In full the text would take 200 digits, 199 spaces and 2 brackets, 401 characters.
  EXPECT_EQ(std::string(wide.digits()).size(), 255u);
}

TEST(Ordering, BadGridsAreRefused) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* message;
  };
  const Case cases[] = {
      {"no axis", [] { OrderingLexicographical o(Ids{}); }, "Grid not defined: no axis"},
      {"no axis, Gray", [] { OrderingReflectedGray o(Ids{}); }, "Grid not defined: no axis"},
      {"no axis, spiral", [] { OrderingSpiral o(Ids{}, 0); }, "Grid not defined: no axis"},
      {"0 points",
       [] {
         OrderingReflectedGray o(Ids{3, 0});
       },
       "Grid not defined: axis 1 has 0 points"},
      {"negative points",
       [] {
         OrderingSpiral o(Ids{-2, 3}, 0);
       },
       "Grid not defined: axis 0 has -2 points"},
      {"2^31 points",
       [] {
         // 2 * 2^30 = 2^31, one more than the largest 32-bit int.
         OrderingLexicographical o(Ids{2, 1 << 30});
       },
       "Grid too large: 2147483648 points or more"},
      {"a product that wraps in 32 bits",
       [] {
         // 65536 * 65536 = 2^32, which becomes 0 in 32 bits, so a check made on the finished
         // product would miss it.
         OrderingLexicographical o(Ids{65536, 65536});
       },
       "Grid too large: 2147483648 points or more"},
      {"spiral above its cap",
       [] {
         OrderingSpiral o(Ids{1000, 1001}, 0);
       },
       "Grid too large for the pseudo-spiral: more than 1000000 points"},
      {"spiral start outside",
       [] {
         // Nine points have ids 0 to 8, so 9 is the first id outside.
         OrderingSpiral o(Ids{3, 3}, 9);
       },
       "Initial point 9 outside the grid of 9 points"},
      {"spiral start negative",
       [] {
         OrderingSpiral o(Ids{3, 3}, -1);
       },
       "Initial point -1 outside the grid of 9 points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = errorOf(c.make);
    EXPECT_NE(message.find(std::string("Generic Run-Time error: ") + c.message), std::string::npos)
        << message;
  }
  // The largest grid below the limit is accepted and computes nothing up front.
  EXPECT_EQ(OrderingReflectedGray(Ids{2, (1 << 30) - 1}).maxRound(), 2147483646);
}

TEST(Ordering, PrintsTheTable) {
  OrderingReflectedGray o({3, 2});
  testing::internal::CaptureStdout();
  o.print();
  const std::string out = testing::internal::GetCapturedStdout();
  // The radices print as (2 3), slowest axis first, though they were passed as 3, 2. The one
  // backward step matches the distance from the initial point falling from 2 to 1 between ids 5
  // and 4; the ids themselves fall twice.
  EXPECT_EQ(out,
            "Printing reflected mixed-radix Gray code with 2 digits and radices: (2 3)\n\n"
            "Mixed radix representation of id\tround\tid\tround computed from id\t"
            "id computed from round\tdistance from previous\tdistance from initial\n"
            "(0 0)\t0\t0\t0\t0\t0\t0\n"
            "(0 1)\t1\t1\t1\t1\t1\t1\n"
            "(0 2)\t2\t2\t2\t2\t1\t2\n"
            "(1 2)\t3\t5\t3\t5\t1\t2\n"
            "(1 1)\t4\t4\t4\t4\t1\t1\n"
            "(1 0)\t5\t3\t5\t3\t1\t1\n"
            "steps longer than one = 0 backward steps = 1 longest step = 1\n");
}

}  // namespace
