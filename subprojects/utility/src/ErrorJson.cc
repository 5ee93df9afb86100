/*
 * Puts a JSON failure, worded by the caller, under its own heading.
 */
#include "orvan/utility/ErrorJson.h"

ErrorJson::ErrorJson(const char* function, Text text) : Error(function) {
  addLine({"JSON parsing error: ", text.view()});
}
