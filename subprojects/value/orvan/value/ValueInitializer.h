#pragma once
// Builds the value module's globals (the unit engine, then the reference values) the first
// time any translation unit that uses them is initialised, whatever the order of
// translation units and libraries; the last one destroyed takes them down again.
class ValueInitializer {
public:
  ValueInitializer();
  ~ValueInitializer();
  ValueInitializer(const ValueInitializer&) = delete;
  ValueInitializer& operator=(const ValueInitializer&) = delete;
};
static ValueInitializer valueInitializer_;
