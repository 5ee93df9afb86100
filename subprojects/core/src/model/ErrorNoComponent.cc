/*
 * Builds the error message for a component missing from the list.
 */
#include "orvan/core/ErrorNoComponent.h"

ErrorNoComponent::ErrorNoComponent(const char* function, Text name) : Error(function) {
  addLine({"Non-existing component error: ", "Component ", name.view(),
           " not found in component list"});
}
