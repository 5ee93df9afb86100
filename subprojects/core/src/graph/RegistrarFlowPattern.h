#pragma once

// Fills the flow-pattern registry with the library's 38 patterns when constructed; the
// one global instance runs at load time.
class RegistrarFlowPattern {
public:
  RegistrarFlowPattern();
};

extern RegistrarFlowPattern registrarFlowPattern;
