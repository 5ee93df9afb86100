/*
 * Prints just the bare value, without tag or description.
 */
#include "orvan/persistency/Integer.h"

#include <ostream>

const std::string Integer::type_ = "Integer";

std::ostream& Integer::print(std::ostream& out) const { return out << value; }
