/*
 * Checks flow patterns, which are grids where each cell holds a direction, some cells are inlets
 * or outlets, and a translation leads from a cell to the next one downstream. The cases fix the
 * coordinates: i counts columns from the left, and j counts rows from the top, so flow going up
 * moves towards j = 0. Small patterns are compared cell by cell or as printed text, the spirals by
 * their inlets and outlets, and the registry by creating each pattern from its name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "orvan/core/FlowPatternSimple.h"
#include "orvan/core/FlowPatternSpiral.h"
#include "orvan/core/OrvanInitializer.h"

using Orvan::Utility::Direction;

namespace {
// Uses the stream overload of print, so the text can also be compared with what the overload
// without arguments sends to stdout.
std::string printed(const FlowPattern& p) {
  std::ostringstream out;
  p.print(out);
  return out.str();
}

// Scans row by row, so the result is sorted by j first and then by i. Expected lists must use that
// order: (8, 0) comes before (7, 5).
std::vector<std::pair<int, int>> cells(const FlowPattern& p, bool inlets) {
  std::vector<std::pair<int, int>> result;
  for (int j = 0; j < p.Ny(); ++j)
    for (int i = 0; i < p.Nx(); ++i)
      if (inlets ? p.in(i, j) : p.out(i, j)) result.emplace_back(i, j);
  return result;
}

using Cells = std::vector<std::pair<int, int>>;
}  // namespace

TEST(FlowPattern, UpTwoByOneIsAllInletsAndOutlets) {
  FlowPatternUp<2, 1> p;
  EXPECT_EQ(p.countIn(), 2);
  EXPECT_EQ(p.countOut(), 2);
  EXPECT_EQ(printed(p), "Flowpattern (2, 1)\n^^\nInlets\nII\nOutlets\nOO\n");
  testing::internal::CaptureStdout();
  p.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), printed(p));
}

TEST(FlowPattern, RightSixByFour) {
  FlowPatternRight<6, 4> p;
  EXPECT_EQ(p.countIn(), 4);
  EXPECT_EQ(p.countOut(), 4);
  // Translation gives the downstream neighbour: flow to the right leads from (0, 2) to (1, 2).
  EXPECT_EQ(p.Xtranslated(0, 2), 1);
  EXPECT_EQ(p.Ytranslated(0, 2), 2);
  EXPECT_EQ(cells(p, true), (Cells{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(cells(p, false), (Cells{{5, 0}, {5, 1}, {5, 2}, {5, 3}}));
}

TEST(FlowPattern, UniformPatternsTable) {
  struct Case {
    std::unique_ptr<FlowPattern> p;
    Direction d;
    // One number serves inlets and outlets: the column count for vertical flow and the row count
    // for horizontal flow, such as 8 for the 12 by 8 pattern to the right.
    int count;
    // notInlet is an interior cell or an outlet, so a pattern that called every cell an inlet
    // would fail.
    std::pair<int, int> inlet, outlet, notInlet;
  };
  Case cases[] = {
      {std::make_unique<FlowPatternUp<4, 3>>(), Direction::up, 4, {1, 2}, {1, 0}, {1, 1}},
      {std::make_unique<FlowPatternDown<4, 4>>(), Direction::down, 4, {2, 0}, {2, 3}, {2, 3}},
      {std::make_unique<FlowPatternLeft<6, 4>>(), Direction::left, 4, {5, 1}, {0, 1}, {0, 1}},
      {std::make_unique<FlowPatternRight<12, 8>>(), Direction::right, 8, {0, 7}, {11, 7}, {3, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((*c.p)(c.inlet.first, c.inlet.second), c.d);
    EXPECT_EQ(c.p->countIn(), c.count);
    EXPECT_EQ(c.p->countOut(), c.count);
    EXPECT_TRUE(c.p->in(c.inlet.first, c.inlet.second));
    EXPECT_TRUE(c.p->out(c.outlet.first, c.outlet.second));
    EXPECT_FALSE(c.p->in(c.notInlet.first, c.notInlet.second));
  }
}

TEST(FlowPattern, SpiralSixBySix) {
  FlowPatternSpiralRight66 p;
  EXPECT_EQ(cells(p, true), (Cells{{0, 5}, {3, 5}}));
  EXPECT_EQ(cells(p, false), (Cells{{2, 0}, {5, 0}}));
  // Follow the flow from the first inlet: up column 0, down column 1, up column 2, out.
  int i = 0, j = 5, steps = 0;
  // The outlet test comes before the translation, because the neighbour of an outlet lies outside
  // the grid.
  while (!p.out(i, j)) {
    const int ni = p.Xtranslated(i, j), nj = p.Ytranslated(i, j);
    i = ni;
    j = nj;
    // A path that visits no cell twice takes at most 35 steps through 36 cells, so a cycle in the
    // pattern fails here instead of looping forever.
    ASSERT_LT(++steps, 36);
  }
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 0);
  // Three columns of 5 moves each and 2 moves sideways give 17.
  EXPECT_EQ(steps, 17);
}

TEST(FlowPattern, SpiralNineBySix) {
  FlowPatternSpiralRight96 p;
  EXPECT_EQ(p.countIn(), 4);
  EXPECT_EQ(p.countOut(), 4);
  EXPECT_EQ(cells(p, true), (Cells{{0, 5}, {3, 5}, {6, 5}, {8, 5}}));
  // Three outlets lie in the top row. The fourth, (7, 5), points down out of the bottom row and is
  // listed last because of the scan order.
  EXPECT_EQ(cells(p, false), (Cells{{2, 0}, {5, 0}, {8, 0}, {7, 5}}));
  EXPECT_EQ(p(7, 5), Direction::down);
}

TEST(FlowPattern, RegistryHoldsTheThirtyEightPatterns) {
  const std::vector<std::string> expected = {
      "FlowPatternUp<2,1>",       "FlowPatternRight<2,1>",   "FlowPatternUp<2,2>",
      "FlowPatternRight<2,2>",    "FlowPatternUp<3,2>",      "FlowPatternRight<3,2>",
      "FlowPatternUp<4,2>",       "FlowPatternRight<4,2>",   "FlowPatternUp<4,3>",
      "FlowPatternRight<4,3>",    "FlowPatternUp<8,3>",      "FlowPatternRight<8,3>",
      "FlowPatternUp<8,4>",       "FlowPatternRight<8,4>",   "FlowPatternUp<10,5>",
      "FlowPatternRight<10,5>",   "FlowPatternUp<12,8>",     "FlowPatternRight<12,8>",
      "FlowPatternUp<16,12>",     "FlowPatternRight<16,12>", "FlowPatternUp<4,4>",
      "FlowPatternDown<4,4>",     "FlowPatternLeft<4,4>",    "FlowPatternRight<4,4>",
      "FlowPatternUp<6,6>",       "FlowPatternDown<6,6>",    "FlowPatternLeft<6,6>",
      "FlowPatternRight<6,6>",    "FlowPatternUp<6,4>",      "FlowPatternDown<6,4>",
      "FlowPatternLeft<6,4>",     "FlowPatternRight<6,4>",   "FlowPatternSpiralRight66",
      "FlowPatternSpiralRight96", "FlowPatternUp<9,6>",      "FlowPatternRight<9,6>",
      "FlowPatternUp<12,6>",      "FlowPatternRight<12,6>"};
  ASSERT_NE(flowPatternFactory, nullptr);
  // Together with the 38 different names looked up below, this size shows that nothing else is
  // registered.
  EXPECT_EQ(flowPatternFactory->size(), 38u);
  for (const std::string& name : expected) {
    ASSERT_TRUE(flowPatternFactory->registered(name)) << name;
    std::unique_ptr<FlowPattern> p(flowPatternFactory->create(name));
    ASSERT_NE(p, nullptr);
    // The grid size is written in the name: <NX,NY>, or 66 / 96 for the spirals.
    std::ostringstream size;
    if (name.find('<') != std::string::npos)
      size << '<' << p->Nx() << ',' << p->Ny() << '>';
    else
      size << p->Nx() << p->Ny();
    EXPECT_NE(name.find(size.str()), std::string::npos) << name;
    const Direction d = (*p)(0, 0);
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    // The spiral names match none of the four prefixes.
    if (name.rfind("FlowPatternUp", 0) == 0) {
      EXPECT_EQ(d, Direction::up);
    }
    if (name.rfind("FlowPatternDown", 0) == 0) {
      EXPECT_EQ(d, Direction::down);
    }
    if (name.rfind("FlowPatternLeft", 0) == 0) {
      EXPECT_EQ(d, Direction::left);
    }
    if (name.rfind("FlowPatternRight", 0) == 0) {
      EXPECT_EQ(d, Direction::right);
    }
  }
}

TEST(FlowPattern, RegisteringANameTwiceIsRefused) {
  ObjectFactory0<FlowPattern*(), std::string> factory;
  factory.Register<FlowPatternUp<2, 1>>("p");
  try {
    factory.Register<FlowPatternDown<2, 1>>("p");
    FAIL() << "second registration must throw";
  } catch (Error& e) {
    EXPECT_NE(e.message().find("Object factory error: Unsupported type: p\n"), std::string::npos);
  }
  // The refused call leaves the first registration as the only entry.
  EXPECT_EQ(factory.size(), 1u);
}

TEST(FlowPatternDeathTest, CellOutsideTheGridIsAProgrammingError) {
  FlowPatternUp<2, 2> p;
  EXPECT_DEATH(p(2, 0), "i < Nx_");
  // Cell (0, 0) is in the top row of an upward pattern, so its downstream neighbour would have j =
  // -1.
  EXPECT_DEATH(p.Ytranslated(0, 0), "FlowPattern");
}
