#include "Runtime/Camera/Rendering/Culling/CullingGroup.h"

#include <algorithm>
#include <vector>

namespace
{
/// The registered groups, main thread only.
std::vector<CullingGroup*>& RegisteredCullingGroups()
{
    static std::vector<CullingGroup*>* groups = new std::vector<CullingGroup*>;
    return *groups;
}
} // namespace

CullingGroup::CullingGroup()
{
    RegisteredCullingGroups().push_back(this);
    m_Registered = true;
}

CullingGroup::~CullingGroup()
{
    Destroy();
}

void CullingGroup::Destroy()
{
    if (!m_Registered)
        return;
    std::vector<CullingGroup*>& groups = RegisteredCullingGroups();
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
    m_Registered = false;
}

size_t CullingGroup::GetRegisteredCount()
{
    return RegisteredCullingGroups().size();
}
