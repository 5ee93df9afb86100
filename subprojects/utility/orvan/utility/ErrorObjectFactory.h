#pragma once
// The Error family is declared in one header; this one stays for includes not yet changed.
#include "orvan/utility/Error.h"
