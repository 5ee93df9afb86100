/*
 * Reports the text that a field can not take, in quotes so that blanks at its ends show.
 */
#include "orvan/utility/ErrorInvalidCharacter.h"

ErrorInvalidCharacter::ErrorInvalidCharacter(const char* function, Text field, Text text)
    : Error(function) {
  addLine({"Invalid characters error: ", "Field ", field.view(),
           " contains invalid characters or does not begin with an alphabetic element: ", "\"",
           text.view(), "\""});
}
