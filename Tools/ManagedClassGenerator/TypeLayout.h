// The C++ layout of the declared structs: each field's size and alignment, the offsets and sizes the generated
// layout checks hold, bases laid out first.
#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "Tools/ManagedClassGenerator/TypeResolution.h"

namespace mcg::emit
{
class TypeLayout : public TypeResolution
{
public:
    using TypeResolution::TypeResolution;

protected:
    /// C++ size and alignment of a value of the type in a field.
    std::pair<int, int> StorageOf(const TypeRef& type, const TypeInfo* context);

    void LayOut(TypeInfo& info);
};
} // namespace mcg::emit
