/*
 * Words three failures of looking something up in a model: a missing object, an unrecognized item
 * and an unsupported option, each as one line after the base's.
 */
#include "orvan/utility/ErrorBrowsing.h"

ErrorBrowsing::ErrorBrowsing(const char* function, Text model, Text type, Text object)
    : Error(function) {
  addLine({"Model browsing error: ", "Object ", object.view(), " not found in model ", model.view(),
           " of type ", type.view()});
}

// The int carries no information and only keeps this overload apart from the one above.
ErrorBrowsing::ErrorBrowsing(const char* function, Text model, Text type, Text item, int)
    : Error(function) {
  addLine({"Model browsing error: ", "In model ", model.view(), " of type ", type.view(),
           " unrecognized ", item.view()});
}

ErrorBrowsing::ErrorBrowsing(const char* function, Text model, Text type, Text string, Text option)
    : Error(function) {
  addLine({"Model browsing error: ", "Unsupported option ", option.view(), " for String ",
           string.view(), " in model ", model.view(), " of type ", type.view()});
}
