// LoadedScene: its name from the path and its circular list of root transforms.
#include "Runtime/Loading/Scenes/LoadedScene.h"

#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/Scene/Transform.h"

LoadedScene::LoadedScene(InstanceID handle) : m_Handle(handle)
{
    m_Roots.next = &m_Roots;
    m_Roots.previousNext = &m_Roots.next;
}

LoadedScene::~LoadedScene()
{
    UnlinkAllRoots();
}

void LoadedScene::SetPath(const char* path)
{
    m_Path = path != nullptr ? path : "";
    m_Name = StripFileExtension(GetFileNameFromPath(m_Path));
}

void LoadedScene::AppendRoot(Quarn::Transform& transform)
{
    Quarn::TransformRootLink& link = transform.GetSceneRootLink();
    if (link.IsLinked())
        return;
    link.owner = &transform;
    // The transform's own Unlink works on this list: every linked node has a successor (a root or the
    // sentinel) and a field pointing at it.
    link.next = &m_Roots;
    link.previousNext = m_Roots.previousNext;
    *m_Roots.previousNext = &link;
    m_Roots.previousNext = &link.next;
    transform.SetScene(this);
}

Quarn::Transform* LoadedScene::GetFirstRoot() const
{
    return HasRoots() ? m_Roots.next->owner : nullptr;
}

size_t LoadedScene::GetRootCount() const
{
    size_t count = 0;
    for (const Quarn::TransformRootLink* link = m_Roots.next; link != &m_Roots; link = link->next)
        ++count;
    return count;
}

void LoadedScene::UnlinkAllRoots()
{
    ForEachRoot([this](Quarn::Transform& root) {
        root.GetSceneRootLink().Unlink();
        if (root.GetScene() == this)
            root.SetScene(nullptr);
    });
}

void LoadedScene::MoveRootsTo(LoadedScene& destination)
{
    if (&destination == this)
        return;
    ForEachRoot([&destination](Quarn::Transform& root) {
        root.GetSceneRootLink().Unlink();
        destination.AppendRoot(root);
    });
}
