// CullingGroup: a script-owned group of bounding spheres whose visibility the cameras report. This build keeps
// the groups' registration: a group is listed from its construction until it is destroyed (from any thread:
// an undisposed group is destroyed by the managed finalizer's); nothing culls its spheres yet.
#pragma once

#include <cstddef>

class CullingGroup
{
public:
    /// Registers the group.
    CullingGroup();
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    /// Unregisters the group; its memory is freed by the caller (culling memory label). A second call does
    /// nothing.
    void Destroy();
    bool IsRegistered() const { return m_Registered; }

    /// The number of registered groups.
    static size_t GetRegisteredCount();

private:
    bool m_Registered = false;
};
