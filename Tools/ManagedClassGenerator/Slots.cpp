#include "Tools/ManagedClassGenerator/Slots.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mcg::emit
{
std::string SlotAssignment::SignatureTypeName(const TypeRef& type, const TypeInfo* context)
{
    if (IsGenericParameter(type, context))
        return type.name;
    // The base library's collections are no declared types: their name and arguments stand for them.
    const bool list = type.name == "List" || type.name == "System.Collections.Generic.List";
    if (list || type.name == "Dictionary" || type.name == "System.Collections.Generic.Dictionary")
    {
        std::string text = list ? "System.Collections.Generic.List<" : "System.Collections.Generic.Dictionary<";
        for (size_t i = 0; i < type.arguments.size(); ++i)
            text += (i != 0 ? "," : "") + SignatureTypeName(type.arguments[i], context);
        return text + ">";
    }
    return FullName(*FindRef(type, context));
}

std::string SlotAssignment::Signature(const MethodDecl& method, const TypeInfo* context)
{
    std::string text = method.name + "(";
    for (size_t i = 0; i < method.parameters.size(); ++i)
    {
        const TypeRef& type = method.parameters[i].type;
        if (i != 0)
            text += ",";
        text += SignatureTypeName(type, context);
        for (int d = 0; d < type.arrayDepth; ++d)
            text += "[]";
        if (type.byRef)
            text += "&";
    }
    return text + ")";
}

void SlotAssignment::BuildSlots(TypeInfo& info)
{
    if (info.decl == nullptr || !info.vtable.empty() || !info.interfaceSlots.empty())
        return;
    const TypeDecl& decl = *info.decl;
    if (decl.kind == TypeKind::kInterface)
    {
        for (const MethodDecl& method : decl.methods)
            if (!method.modifiers.isStatic)
                info.interfaceSlots.push_back(Signature(method, &info));
        return;
    }
    if (info.parent != nullptr)
    {
        BuildSlots(*info.parent);
        info.vtable = info.parent->vtable;
    }
    else if (info.value)
        info.vtable = m_Object->vtable;
    for (const MethodDecl& method : decl.methods)
    {
        const Modifiers& m = method.modifiers;
        if (m.isStatic || !(m.isVirtual || m.isOverride || m.isAbstract))
            continue;
        const std::string signature = Signature(method, &info);
        int slot = -1;
        if (!m.isNew && !m.isVirtual)
            for (int i = static_cast<int>(info.vtable.size()) - 1; i >= 0 && slot < 0; --i)
                if (info.vtable[size_t(i)].first == signature)
                    slot = i;
        if (m.isOverride && slot < 0)
            throw EmitError(method.line, method.name + " overrides nothing in the bases of " + info.name);
        if (slot < 0)
        {
            slot = static_cast<int>(info.vtable.size());
            info.vtable.emplace_back(signature, &method);
        }
        else
            info.vtable[size_t(slot)].second = &method;
    }
}
} // namespace mcg::emit
