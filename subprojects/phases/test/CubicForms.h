#pragma once
// The Peng-Robinson and Soave-Redlich-Kwong equations of state as one table, each made fresh
// by name, for tests that run a case through both.
#include <memory>

#include "orvan/phases/PhaseCubic.h"

namespace testphases {

struct CubicForm {
  const char* name;
  std::unique_ptr<Phase::EosInterface> (*make)();
};

inline const CubicForm cubicForms[] = {
    {"PR",
     [] {
       return std::unique_ptr<Phase::EosInterface>(new Phase::Eos<Phase::EosCubic::PengRobinson>);
     }},
    {"SRK",
     [] {
       return std::unique_ptr<Phase::EosInterface>(
           new Phase::Eos<Phase::EosCubic::KwongRedlichSoave>);
     }},
};

}  // namespace testphases
