// Transform: the load-time repair of the pose values and of the parent and children links.
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Transform.h"

namespace Quarn
{
namespace
{
/// Infinity and NaN (all exponent bits set) become 0.
void ZeroNonFinite(float& value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if ((bits & 0x7F800000u) == 0x7F800000u)
        value = 0.0f;
}
} // namespace

bool Transform::IsOnParentLoop() const
{
    // Two walkers up the parent chain; they meet only when the chain loops.
    const Transform* slow = this;
    const Transform* fast = this;
    for (;;)
    {
        for (int step = 0; step < 2; ++step)
        {
            fast = fast->m_Father;
            if (fast == nullptr)
                return false;
        }
        slow = slow->m_Father;
        if (slow == fast)
            break;
    }
    const Transform* t = slow;
    do
    {
        if (t == this)
            return true;
        t = t->m_Father;
    } while (t != slow);
    return false;
}

void Transform::CheckConsistency()
{
    Component::CheckConsistency();

    for (float* value :
         {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w, &m_LocalPosition.x,
          &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x, &m_LocalScale.y, &m_LocalScale.z})
        ZeroNonFinite(*value);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);

    // A parent chain that leads back to the transform (stored data can say so) would make every walk up
    // the hierarchy endless: the transform becomes a root.
    if (m_Father != nullptr && IsOnParentLoop())
    {
        ErrorStringObject("CheckConsistency: Transform parent chain loops back to the transform; made it a root",
                          GetInstanceID());
        m_Father->RemoveChild(this);
        m_Father = nullptr;
    }

    if (m_Father != nullptr && size_t(m_Father->FindChild(this)) == m_Father->m_Children.size())
        m_Father->m_Children.push_back(this);

    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            EraseChildAt(i);
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            continue;
        }
        // A child that names no parent counts as another parent's too: a list naming it could close a loop.
        if (child->m_Father != this)
        {
            EraseChildAt(i);
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        bool removed = false;
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                EraseChildAt(j);
                removed = true;
            }
            else
                ++j;
        }
        if (removed)
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed "
                              "extraneous links from parent",
                              child->GetInstanceID());
        ++i;
    }
}
} // namespace Quarn
