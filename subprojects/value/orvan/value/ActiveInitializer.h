#pragma once

// Nifty counter for the derivative-context stack: every translation unit that
// includes this header holds one instance ahead of its own static objects, so
// the stack exists before any number is built during static initialisation
// and outlives every number destroyed at exit.
class ActiveInitializer {
public:
  ActiveInitializer();
  ~ActiveInitializer();
  ActiveInitializer(const ActiveInitializer&) = delete;
  ActiveInitializer& operator=(const ActiveInitializer&) = delete;
};

static ActiveInitializer activeInitializer_;
