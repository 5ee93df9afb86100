/*
 * Reports a failed model conversion with the model, the type it has and the type required.
 */
#include "orvan/utility/ErrorDynamicCast.h"

ErrorDynamicCast::ErrorDynamicCast(const char* function, Text type, Text required, Text model)
    : Error(function) {
  addLine({"Dynamic cast error: ", "Unsupported conversion of model ", model.view(), " of type: ",
           type.view(), " to type: ", required.view()});
}
