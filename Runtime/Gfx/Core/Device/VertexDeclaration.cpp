/*
 * Finds a declaration by the bytes of its layout and has the subclass create it on a miss. Clear
 * must run while the subclass is still alive, because destruction goes through its virtual method
 * and the base destructor does not call it.
 */
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsInfo& layout)
{
    if (auto found = m_Declarations.find(layout); found != m_Declarations.end())
        return found->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(layout);
    m_Declarations.emplace(layout, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    for (auto& entry : m_Declarations)
        DestroyVertexDeclaration(entry.second);
    m_Declarations.clear();
}
