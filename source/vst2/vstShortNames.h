#pragma once

#include "velklib/parameter.h"

#include <string>

// The short label a VST 2.4 host shows where eight characters are all it has: different
// for each of the 209 parameters and readable at a glance ("S1EnvAtk" is the attack of
// source 1, "M3Transp" the transpose of multi section 3).
std::string vstShortParameterName(velklib::EParam param);
