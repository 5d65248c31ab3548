// A managed array as script bodies use one (tollan::ArrayRef): its length and elements through a null reference
// raise System.NullReferenceException, an index outside it System.IndexOutOfRangeException, as in managed code. An
// array whose element class is not T's raises System.InvalidCastException when the reference is made, and the
// elements of a `bool[]` are its stored bytes, of which any but 0 reads as true.
#pragma once

#include "Platform/Tollan/ArrayRef.h"

namespace QuarnEngine
{
using tollan::ArrayRef;
} // namespace QuarnEngine
