// The runtime's managed types under the engine API's namespace, so that script bodies name System.String,
// System.Object, arrays and the collections as the SDK's own.
#pragma once

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/BoolField.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"

namespace QuarnEngine
{
/// System.String.
using String = tollan::String;
/// System.Object (the engine's own base class is `Object`).
using ManagedObject = tollan::Object;
/// An array of any element type (a typed one is `ArrayRef<T>`).
using ManagedArray = tollan::Array;
/// A stored boolean: any byte but 0 reads true.
using tollan::BoolField;
/// System.Collections.Generic.List<T> and Dictionary<K, V>.
using tollan::Dictionary;
using tollan::List;
} // namespace QuarnEngine
