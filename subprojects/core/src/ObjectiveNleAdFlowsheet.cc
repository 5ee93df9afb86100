/*
 * Hands the tag on to ObjectiveNleAdVertex and logs the object's destruction.
 */
#include "ObjectiveNleAdFlowsheet.h"

#include "Log.h"

ObjectiveNleAdFlowsheet::ObjectiveNleAdFlowsheet(std::string tag) : ObjectiveNleAdVertex(std::move(tag)) {}

ObjectiveNleAdFlowsheet::~ObjectiveNleAdFlowsheet()
{
    ORVAN_LOG_ADJ(3, -2, "Entered");
}
