/*
 * Reports a text that an enumerator does not recognize; the longer form also says in which model
 * it was met.
 */
#include "orvan/utility/ErrorSmartEnum.h"

ErrorSmartEnum::ErrorSmartEnum(const char* function, Text enumerator, Text text) : Error(function) {
  addLine({"Smart enumerator error: ", "Unrecognized ", enumerator.view(), ": ", text.view()});
}

ErrorSmartEnum::ErrorSmartEnum(const char* function, Text model, Text enumerator, Text text)
    : Error(function) {
  addLine({"Error type: Smart enumerator error: ", "Unrecognized ", enumerator.view(), " in model ",
           model.view(), ": ", text.view()});
}
