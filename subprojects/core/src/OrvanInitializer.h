#pragma once

#include "NodeFactory.h"  // its nifty counter must come before ours in every unit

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
