#pragma once

#include "orvan/persistency/NodeFactory.h"  // its nifty counter must come before ours in every unit

// Nifty counter of the library's load-time state: the first one constructed sets the
// global verbosity to 2, creates the banner's product list with the library's entry and
// the flow-pattern registry; the last one destroyed frees both.
class OrvanInitializer {
public:
  OrvanInitializer();
  ~OrvanInitializer();
  OrvanInitializer(const OrvanInitializer&) = delete;
  OrvanInitializer& operator=(const OrvanInitializer&) = delete;
};

static OrvanInitializer orvanInitializer;

// Called once by a front end before it uses the library: pushes the derivative context
// the models compute in, prints the banner, switches on the strict derivative checks and
// marks the types registered so far as built in. True when it did so, false when the
// library was already initialised.
bool initializeOrvan();
// Empties the component list and pops the context; true when the library was
// initialised. The first call ends the initialised state: there is no count of users.
bool uninitializeOrvan();

// 1 while the library is initialised by initializeOrvan, else 0.
extern int initializationCounter;
