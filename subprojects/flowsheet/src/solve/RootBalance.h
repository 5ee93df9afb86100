#pragma once

class FlowSheet;

// Fills the balance of a flowsheet that is the root of its tree (cmdot, mdotin, mdotout,
// mdotcomps, cduty, inlet minus outlet) from what its feeds bring and its products take:
// the balances of its terminators, "source" and "sink". A nested flowsheet is balanced by
// its parent like any unit; the root has no parent, and without this its balance would keep
// the values it was constructed with. A sheet without both terminators is left as it is.
void fillRootBalance(FlowSheet& sheet);
