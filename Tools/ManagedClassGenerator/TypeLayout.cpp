#include "Tools/ManagedClassGenerator/TypeLayout.h"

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
std::pair<int, int> TypeLayout::StorageOf(const TypeRef& type, const TypeInfo* context)
{
    if (type.byRef || type.arrayDepth > 0 || IsGenericParameter(type, context))
        return {8, 8};
    // The base library's generic collections are classes: a field holds a reference.
    if (!type.arguments.empty() && (type.name == "List" || type.name == "System.Collections.Generic.List" ||
                                    type.name == "Dictionary" || type.name == "System.Collections.Generic.Dictionary"))
        return {8, 8};
    TypeInfo* info = FindRef(type, context);
    if (!info->value)
        return {8, 8};
    LayOut(*info);
    return {info->size, info->align};
}

void TypeLayout::LayOut(TypeInfo& info)
{
    if (info.laidOut || info.decl == nullptr)
        return;
    if (info.laying)
        throw EmitError(info.decl->line, FullName(info) + " holds itself by value");
    info.laying = true;
    const TypeDecl& decl = *info.decl;
    if (decl.kind == TypeKind::kEnum)
    {
        TypeInfo* underlying = Find(decl.enumUnderlying.name, &info, decl.line);
        info.size = info.dataSize = underlying->size;
        info.align = underlying->align;
    }
    else if (decl.kind == TypeKind::kInterface)
    {
        info.size = info.dataSize = 16;
        info.align = 8;
    }
    else
    {
        int offset = 0;
        int align = 1;
        if (!info.value)
        {
            LayOut(*info.parent);
            offset = info.parent->pod ? info.parent->size : info.parent->dataSize;
            align = std::max(8, info.parent->align);
            info.pod = false;
        }
        for (const FieldDecl& field : decl.fields)
        {
            if (field.modifiers.isStatic || field.modifiers.isConst)
                continue;
            const auto [size, alignment] = StorageOf(field.type, &info);
            offset = RoundUp(offset, alignment) + size;
            align = std::max(align, alignment);
        }
        info.dataSize = offset;
        info.align = align;
        info.size = RoundUp(std::max(offset, 1), align);
    }
    info.laidOut = true;
    info.laying = false;
}
} // namespace mcg::emit
