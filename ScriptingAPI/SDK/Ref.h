// The checked reference of script bodies (tollan::Ref): member access through a null one raises
// System.NullReferenceException into the managed caller.
#pragma once

#include "Platform/Tollan/Ref.h"

namespace QuarnEngine
{
using tollan::Ref;
} // namespace QuarnEngine
