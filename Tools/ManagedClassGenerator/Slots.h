// Virtual and interface slots: each class's vtable (an override reusing its base's slot of the same
// signature) and each interface's method slots.
#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "Tools/ManagedClassGenerator/TypeLayout.h"

namespace mcg::emit
{
class SlotAssignment : public TypeLayout
{
public:
    using TypeLayout::TypeLayout;

protected:
    std::string Signature(const MethodDecl& method, const TypeInfo* context);
    /// The name a parameter type takes in a slot signature.
    std::string SignatureTypeName(const TypeRef& type, const TypeInfo* context);

    void BuildSlots(TypeInfo& info);
};
} // namespace mcg::emit
