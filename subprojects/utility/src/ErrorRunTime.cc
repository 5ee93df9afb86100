/*
 * Carries a failure worded by the caller under a general heading.
 */
#include "orvan/utility/ErrorRunTime.h"

ErrorRunTime::ErrorRunTime(const char* function, Text text) : Error(function) {
  addLine({"Generic Run-Time error: ", text.view()});
}
