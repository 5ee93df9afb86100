#pragma once

// "ORVAN", the version number and the build date and time in square brackets. Constant-
// initialised, so it can be used during static initialisation.
extern const char* const orvanVersion;
