// The balance's reads of a material stream, answered from its total phase.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestComponents.h"
#include "TestPhases.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/TotalPhaseEdge.h"

namespace {

using testphases::errorOf;

class TotalPhaseReads : public testphases::WithComponents {
protected:
  // Three components make index 2 the last valid one and 3 the first out of range.
  void SetUp() override { testphases::setComponents({2, 4, 10}); }
};

TEST_F(TotalPhaseReads, MassFlowsAndEnthalpy) {
  testphases::TestProperties withProperties;
  testphases::TestMass massOnly;
  struct Case {
    const char* name;
    Phase::Mass* phase;
    const Value* h;
  };
  // The third entry is the address the enthalpy read must return: the phase's own h, or null for a
  // phase that carries only a mass balance.
  const Case cases[] = {{"with properties", &withProperties, &withProperties.h},
                        {"mass balance only", &massOnly, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testphases::setAll(c.phase->mdotcomps, {1, 2, 5}, "kg/s");
    // Must follow the component flows and precede the reads, since it forms the total from them: 1
    // + 2 + 5 = 8 kg/s.
    c.phase->calculateX(Orvan::Utility::MassBalanceMode::M);
    TotalPhaseEdge edge;
    edge.Tphase = c.phase;
    const EdgeMaterial& material = edge;
    // Compares addresses, so a read that returned a copy of mdot with the same value would fail.
    EXPECT_EQ(&material.totalMassFlow(), static_cast<const Value*>(&c.phase->mdot));
    EXPECT_DOUBLE_EQ(material.totalMassFlow().toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(material.totalComponentMassFlow(2).toDouble(), 5.0);
    EXPECT_THROW(material.totalComponentMassFlow(3), std::out_of_range);
    EXPECT_EQ(material.totalSpecificEnthalpy(), c.h);
  }
}

TEST_F(TotalPhaseReads, NoTotalPhaseIsAnError) {
  TotalPhaseEdge edge;
  // An edge whose Tphase was not set must raise an error instead of returning null; the full text
  // is pinned for this read alone.
  EXPECT_EQ(errorOf([&] { edge.totalMassFlow(); }),
            "Error was thrown by function: TotalPhaseEdge::totalMassFlow\n"
            "Generic Run-Time error: the stream has no total phase\n");
  EXPECT_NE(errorOf([&] { edge.totalComponentMassFlow(0); }), "no error");
  EXPECT_NE(errorOf([&] { edge.totalSpecificEnthalpy(); }), "no error");
}

}  // namespace
