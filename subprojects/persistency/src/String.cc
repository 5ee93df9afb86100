/*
 * Defines the type name and prints the value without adding quotes.
 */
#include "orvan/persistency/String.h"

#include <ostream>

const std::string String::type_ = "String";

std::ostream& String::print(std::ostream& out) const { return out << value; }
