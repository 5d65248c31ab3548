// The clipper registry and the clip-rect intersection.
#include <algorithm>
#include <cstdint>

#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
void ClipperRegistry::Construct()
{
    m_Clippers = New<OrderedSet<tollan::Object*>>().Get();
}

// The instance is made on the first call and kept in the statics, so later calls return the same
// registry.
tollan::Ref<ClipperRegistry> ClipperRegistry::get_instance()
{
    StaticFields* statics = Statics();
    if (statics->s_Instance.Get() == nullptr)
        statics->s_Instance = New<ClipperRegistry>().Get();
    return statics->s_Instance;
}

void ClipperRegistry::Cull()
{
    tollan::Ref<OrderedSet<tollan::Object*>> clippers = get_instance()->m_Clippers;
    // The count is read again on every pass, so clippers added or removed during clipping change
    // where the loop ends.
    for (int32_t i = 0; i < clippers->get_Count(); ++i)
        IClipper::PerformClipping(clippers->get_Item(i));
}

void ClipperRegistry::Register(tollan::Object* clipper)
{
    // Null is dropped here, and AddIfAbsent makes a repeated registration harmless.
    if (clipper != nullptr)
        get_instance()->m_Clippers->AddIfAbsent(clipper);
}

void ClipperRegistry::Unregister(tollan::Object* clipper)
{
    get_instance()->m_Clippers->Remove(clipper);
}

Rect Clipping::RectIntersect(Rect a, Rect b)
{
    const float xMin = std::max(a.x, b.x);
    const float xMax = std::min(a.x + a.width, b.x + b.width);
    const float yMin = std::max(a.y, b.y);
    const float yMax = std::min(a.y + a.height, b.y + b.height);
    // Touching edges count as overlap: x spans 0 to 10 and 10 to 20 give width 0 at x 10, not the
    // zero rectangle.
    if (xMax >= xMin && yMax >= yMin)
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
    return Rect{0, 0, 0, 0};
}
} // namespace QuarnEngine
