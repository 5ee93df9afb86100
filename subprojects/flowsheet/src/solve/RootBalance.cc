#include "solve/RootBalance.h"

#include <cstddef>

#include "orvan/core/VertexBase.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/utility/Error.h"

void fillRootBalance(FlowSheet& sheet) try {
  auto terminator = [&sheet](const char* tag) -> VertexBase* {
    return sheet.existsChild(tag) ? dynamic_cast<VertexBase*>(sheet.child(tag)) : nullptr;
  };
  VertexBase* source = terminator("source");
  VertexBase* sink = terminator("sink");
  if (source == nullptr || sink == nullptr) return;
  // The feeds leave the source and the products enter the sink: the source's balance is
  // minus what the sheet takes in, the sink's what it gives out. Torn copies are counted
  // once, as the terminators count them.
  source->calculateBalance();
  sink->calculateBalance();
  sheet.mdotin = source->mdotout;
  sheet.mdotout = sink->mdotin;
  sheet.cmdot = sheet.mdotin - sheet.mdotout;
  const std::size_t n = sheet.mdotcomps.size();
  for (std::size_t j = 0; j < n && j < source->mdotcomps.size() && j < sink->mdotcomps.size(); ++j)
    sheet.mdotcomps[j] = -(source->mdotcomps[j] + sink->mdotcomps[j]);
  sheet.cduty = -(source->cduty + sink->cduty);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
