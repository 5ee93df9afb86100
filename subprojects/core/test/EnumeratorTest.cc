/*
 * Checks the option list of an Enumerator that is filled at run time: it starts empty, keeps
 * options in the order they were added, and writes itself as JSON. The last two tests copy one,
 * from a SmartEnumerator through its interface or from another Enumerator, and then add to the
 * copy to show that the source keeps its own options.
 */
#include <gtest/gtest.h>

#include "orvan/core/Enumerator.h"
#include "orvan/utility/Enumerations.h"

using Orvan::Core::Enumerator;
using Orvan::Utility::Option;

TEST(CoreEnumerator, NewEnumeratorHasNoOptions) {
  Enumerator e("streamVCEnum", "Vapor+condensate stream type enumerator");
  EXPECT_EQ(e.options_size(), 0u);
  EXPECT_EQ(e.options_cbegin(), e.options_cend());
  EXPECT_EQ(e.json(),
            "{\"name\":\"streamVCEnum\",\"description\":\"Vapor+condensate stream type "
            "enumerator\",\"options\":[]}");
}

TEST(CoreEnumerator, OptionAddedTwiceIsListedTwice) {
  Enumerator e("E", "D");
  Option a("StreamIdealLiquidVapor", "Ideal Liquid Vapor stream");
  e.addOption(a);
  e.addOption(Option("B", "b"));
  e.addOption(a);
  // ASSERT ends the test here on a wrong size, since the lines below index up to element 2.
  ASSERT_EQ(e.options_size(), 3u);
  EXPECT_EQ(e.options_cbegin()[0].name(), "StreamIdealLiquidVapor");
  EXPECT_EQ(e.options_cbegin()[1].name(), "B");
  EXPECT_EQ(e.options_cbegin()[2].name(), "StreamIdealLiquidVapor");
  EXPECT_EQ(e.options_cbegin()[2].description(), "Ideal Liquid Vapor stream");
}

TEST(CoreEnumerator, CopyOfSmartEnumeratorHasSameOptionsAndJson) {
  Orvan::Utility::SmartEnumerator<Orvan::Utility::Direction> smart;
  Enumerator copy(static_cast<const Orvan::Utility::EnumeratorInterface&>(smart));
  EXPECT_EQ(copy.name(), smart.name());
  EXPECT_EQ(copy.description(), smart.description());
  ASSERT_EQ(copy.options_size(), smart.options_size());
  for (std::size_t i = 0; i < copy.options_size(); ++i)
    EXPECT_EQ(copy.options_cbegin()[i].name(), smart.options_cbegin()[i].name());
  EXPECT_EQ(copy.json(), smart.json());
  // Direction has four options, so the copy grows to five while the source must stay at four.
  copy.addOption(Option("diagonal", "not a direction"));
  EXPECT_EQ(smart.options_size(), 4u);
  EXPECT_EQ(copy.options_size(), 5u);
}

TEST(CoreEnumerator, CopiesAreIndependent) {
  Enumerator a("A", "a");
  a.addOption(Option("x", "y"));
  Enumerator b(a);
  b.addOption(Option("z", "w"));
  EXPECT_EQ(a.options_size(), 1u);
  EXPECT_EQ(b.options_size(), 2u);
  EXPECT_EQ(b.name(), "A");
}
