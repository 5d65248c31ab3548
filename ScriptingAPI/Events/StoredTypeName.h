// The stored parameter type name of an object-argument listener, cut down to what lookup needs: the
// version, culture and public-key parts of an assembly-qualified name are dropped.
#pragma once

#include <string>
#include <string_view>

namespace QuarnEngine
{
/// Removes every ", Version=…", ", Culture=…" and ", PublicKeyToken=…" part (each up to the next ',' or ']'),
/// in that order, one pass each: linear in the length of the name, no recursion.
std::u16string NormalizeStoredTypeName(std::u16string_view name);
} // namespace QuarnEngine
