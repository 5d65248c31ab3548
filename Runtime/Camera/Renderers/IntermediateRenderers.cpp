/*
 * Keeps nodes and bounds in two arrays that share an index, so both must grow and shrink together.
 */
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"

#include "Runtime/Camera/Renderers/BaseRenderer.h"

void IntermediateRenderers::Add(BaseRenderer* renderer)
{
    RendererNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->GetWorldAABB());
}

void IntermediateRenderers::Clear(size_t first)
{
    // Otherwise a larger `first` would lengthen the arrays with uninitialised entries.
    if (first >= m_Nodes.size())
        return;
    for (size_t i = first; i < m_Nodes.size(); ++i)
        delete m_Nodes[i].renderer;
    m_Nodes.resize_uninitialized(first);
    m_Bounds.resize_uninitialized(first);
}
