/*
 * Words flowsheet connection errors, either with the caller's own text after the vertex or for a
 * port that can not be attached to it.
 */
#include "orvan/utility/ErrorConnectivity.h"

ErrorConnectivity::ErrorConnectivity(const char* function, Text vertex, Text text)
    : Error(function) {
  addLine({"Flowsheet connectivity error: ", vertex.view(), " ", text.view()});
}

ErrorConnectivity::ErrorConnectivity(const char* function, Text vertex, Text type, Text port)
    : Error(function) {
  addLine({"Flowsheet connectivity error: ", "Impossible to attach port ", port.view(),
           " to Vertex ", vertex.view(), " of type ", type.view()});
}
