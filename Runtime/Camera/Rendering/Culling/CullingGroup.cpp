/*
 * Keeps a locked list of the culling groups that exist. The constructor adds a group and Destroy
 * removes it, whether called directly or by the destructor; the registered flag turns the later
 * call into a no-op.
 */
#include "Runtime/Camera/Rendering/Culling/CullingGroup.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
/// The registered groups. Locked: a group a script never disposed is destroyed from the managed finalizer's
/// thread.
struct CullingGroupList
{
    std::mutex lock;
    std::vector<CullingGroup*> groups;
};

CullingGroupList& RegisteredCullingGroups()
{
    // Allocated once and not deleted, so a group destroyed late, during process exit, still finds
    // a valid lock and list.
    static CullingGroupList* list = new CullingGroupList;
    return *list;
}
} // namespace

CullingGroup::CullingGroup()
{
    CullingGroupList& list = RegisteredCullingGroups();
    const std::lock_guard<std::mutex> guard(list.lock);
    list.groups.push_back(this);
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
    CullingGroupList& list = RegisteredCullingGroups();
    const std::lock_guard<std::mutex> guard(list.lock);
    list.groups.erase(std::remove(list.groups.begin(), list.groups.end(), this), list.groups.end());
    m_Registered = false;
}

size_t CullingGroup::GetRegisteredCount()
{
    CullingGroupList& list = RegisteredCullingGroups();
    const std::lock_guard<std::mutex> guard(list.lock);
    return list.groups.size();
}
