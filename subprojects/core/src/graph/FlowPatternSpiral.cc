/*
 * Each spiral hands its six row strings to FlowPatternAscii, sized columns by rows.
 */
#include "orvan/core/FlowPatternSpiral.h"

FlowPatternSpiralRight66::FlowPatternSpiralRight66()
    : FlowPatternAscii<6, 6>(FlowPatternSpiralRight66Pattern) {}

FlowPatternSpiralRight96::FlowPatternSpiralRight96()
    : FlowPatternAscii<9, 6>(FlowPatternSpiralRight96Pattern) {}
