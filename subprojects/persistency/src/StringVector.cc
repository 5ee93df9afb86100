/*
 * Defines the type name and adds no other behaviour here.
 */
#include "orvan/persistency/StringVector.h"

const std::string StringVector::type_ = "StringVector";
