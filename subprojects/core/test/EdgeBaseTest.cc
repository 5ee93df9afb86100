/*
 * Checks an edge through the concrete StreamTest, first its state straight after construction and
 * then its lock. Both tests register the node types before they build a stream, because the
 * StreamTest constructor creates its phase child by type name, and both keep a component list
 * alive for as long as the stream exists.
 */
#include <gtest/gtest.h>

#include <string>

#include "GraphTestTypes.h"
#include "orvan/core/LockTable.h"
#include "orvan/core/testing/FakeComponentList.h"
#include "orvan/persistency/String.h"

namespace {

TEST(EdgeBase, NewEdgeEndsAtSourceAndSink) {
  registerGraphTestTypes();
  FakeComponentList components{{"CO2"}};
  StreamTest s(Defaults("S1", "feed"), 0, nullptr, nullptr, nullptr);
  const struct {
    const char* tag;
    const char* value;
    const char* description;
  } strings[] = {
      {"fromTAG", "source", "Tag of source Vertex"},
      {"toTAG", "sink", "Tag of destination Vertex"},
      {"fromPort", "out", "Tag of port description for source"},
      {"toPort", "in", "Tag of port description for destination"},
      {"cutsource", "", "TAG of source of cut stream"},
      {"cutdest", "", "TAG of dest of cut stream"},
  };
  for (const auto& c : strings) {
    EXPECT_EQ(s.S(c.tag), c.value) << c.tag;  // registered, so reached by tag
    EXPECT_EQ(s.elements<String>().at(c.tag)->description(), c.description);
  }
  EXPECT_EQ(s.category(), Orvan::Utility::Category::stream);
  EXPECT_STREQ(s.svgColor(), "blue");
  EXPECT_DOUBLE_EQ(s.svgWidth(), 2.0);
  EXPECT_EQ(s.lockNumber(), 0);
  EXPECT_EQ(s.weight, 0);
}

TEST(EdgeBase, DeadlockIsPrintedAndRecordedOnTheEdge) {
  registerGraphTestTypes();
  FakeComponentList components{{"CO2"}};
  StreamTest s(Defaults("S1"), 0, nullptr, nullptr, nullptr);
  // A new edge has lock number 0, so the number that the messages below quote is read only after
  // initLock.
  s.initLock();
  const std::string number = std::to_string(s.lockNumber());
  EXPECT_FALSE(s.set());
  EXPECT_TRUE(s.errors.value.empty());

  testing::internal::CaptureStdout();
  // Second set without an unSet between: the call comes back with true instead of blocking, the
  // lock stays set, and the edge records the text without the exclamation marks.
  EXPECT_TRUE(s.set());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("!!!!!!!!!!!! DEADLOCK on lock " + number + "\n"), std::string::npos) << out;
  EXPECT_TRUE(Orvan::Core::omp_lock_is_set(s.lockNumber()));
  EXPECT_EQ(s.errors.value, (std::vector<std::string>{"deadlock on lock " + number}));

  s.unSet();
  EXPECT_FALSE(s.set());  // released, then set again in order: no new message
  EXPECT_EQ(s.errors.value.size(), 1u);
}

}  // namespace
