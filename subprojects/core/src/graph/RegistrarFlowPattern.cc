/*
 * Fills flowPatternFactory at load time with the flow patterns that can be created by name. The
 * constructor of one global object does all the work, entering each type under a text key.
 */
#include "graph/RegistrarFlowPattern.h"

#include "orvan/core/FlowPatternSimple.h"
#include "orvan/core/FlowPatternSpiral.h"
#include "orvan/core/OrvanInitializer.h"  // its static instance creates the registry before ours runs

RegistrarFlowPattern::RegistrarFlowPattern() {
  // The registry pointer is used without a test, so the registry must exist before this
  // constructor runs.
  auto& f = *flowPatternFactory;
  // The key is plain text that the compiler does not compare with the type, so the two must be
  // kept in step by hand. Keys have no blank after the comma: "FlowPatternUp<2,1>".
  f.Register<FlowPatternUp<2, 1>>("FlowPatternUp<2,1>");
  f.Register<FlowPatternRight<2, 1>>("FlowPatternRight<2,1>");
  f.Register<FlowPatternUp<2, 2>>("FlowPatternUp<2,2>");
  f.Register<FlowPatternRight<2, 2>>("FlowPatternRight<2,2>");
  f.Register<FlowPatternUp<3, 2>>("FlowPatternUp<3,2>");
  f.Register<FlowPatternRight<3, 2>>("FlowPatternRight<3,2>");
  f.Register<FlowPatternUp<4, 2>>("FlowPatternUp<4,2>");
  f.Register<FlowPatternRight<4, 2>>("FlowPatternRight<4,2>");
  f.Register<FlowPatternUp<4, 3>>("FlowPatternUp<4,3>");
  f.Register<FlowPatternRight<4, 3>>("FlowPatternRight<4,3>");
  f.Register<FlowPatternUp<8, 3>>("FlowPatternUp<8,3>");
  f.Register<FlowPatternRight<8, 3>>("FlowPatternRight<8,3>");
  f.Register<FlowPatternUp<8, 4>>("FlowPatternUp<8,4>");
  f.Register<FlowPatternRight<8, 4>>("FlowPatternRight<8,4>");
  f.Register<FlowPatternUp<10, 5>>("FlowPatternUp<10,5>");
  f.Register<FlowPatternRight<10, 5>>("FlowPatternRight<10,5>");
  f.Register<FlowPatternUp<12, 8>>("FlowPatternUp<12,8>");
  f.Register<FlowPatternRight<12, 8>>("FlowPatternRight<12,8>");
  f.Register<FlowPatternUp<16, 12>>("FlowPatternUp<16,12>");
  f.Register<FlowPatternRight<16, 12>>("FlowPatternRight<16,12>");
  // The sizes 4 by 4, 6 by 6 and 6 by 4 come in all four directions; the other sizes have just up
  // and right.
  f.Register<FlowPatternUp<4, 4>>("FlowPatternUp<4,4>");
  f.Register<FlowPatternDown<4, 4>>("FlowPatternDown<4,4>");
  f.Register<FlowPatternLeft<4, 4>>("FlowPatternLeft<4,4>");
  f.Register<FlowPatternRight<4, 4>>("FlowPatternRight<4,4>");
  f.Register<FlowPatternUp<6, 6>>("FlowPatternUp<6,6>");
  f.Register<FlowPatternDown<6, 6>>("FlowPatternDown<6,6>");
  f.Register<FlowPatternLeft<6, 6>>("FlowPatternLeft<6,6>");
  f.Register<FlowPatternRight<6, 6>>("FlowPatternRight<6,6>");
  f.Register<FlowPatternUp<6, 4>>("FlowPatternUp<6,4>");
  f.Register<FlowPatternDown<6, 4>>("FlowPatternDown<6,4>");
  f.Register<FlowPatternLeft<6, 4>>("FlowPatternLeft<6,4>");
  f.Register<FlowPatternRight<6, 4>>("FlowPatternRight<6,4>");
  // The spirals carry their size in the name, without brackets: 96 means nine columns and six
  // rows.
  f.Register<FlowPatternSpiralRight66>("FlowPatternSpiralRight66");
  f.Register<FlowPatternSpiralRight96>("FlowPatternSpiralRight96");
  f.Register<FlowPatternUp<9, 6>>("FlowPatternUp<9,6>");
  f.Register<FlowPatternRight<9, 6>>("FlowPatternRight<9,6>");
  f.Register<FlowPatternUp<12, 6>>("FlowPatternUp<12,6>");
  f.Register<FlowPatternRight<12, 6>>("FlowPatternRight<12,6>");
}

// Exists for the effect of its constructor. It must stay below the includes, because objects in
// one unit are built in the order of their definitions.
RegistrarFlowPattern registrarFlowPattern;
