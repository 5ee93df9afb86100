/*
 * Adds nothing here to the vertex objective beyond forwarding the tag and logging destruction.
 */
#include "orvan/core/ObjectiveNleAdFlowsheet.h"

#include "orvan/utility/Log.h"

ObjectiveNleAdFlowsheet::ObjectiveNleAdFlowsheet(std::string tag)
    : ObjectiveNleAdVertex(std::move(tag)) {}

ObjectiveNleAdFlowsheet::~ObjectiveNleAdFlowsheet() { ORVAN_LOG_ADJ(3, -2, "Entered"); }
