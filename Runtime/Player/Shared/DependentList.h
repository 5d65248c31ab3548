// DependentList lives with the core containers, so that the assets below the player loop can link to each
// other; this header keeps the former include working.
#pragma once

#include "Runtime/Core/Containers/DependentList.h"
