// GameObject construction and class registration.
#include "Runtime/Objects/GameObject.h"

namespace Quarn
{
GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
}

GameObject::~GameObject() = default;
} // namespace Quarn

QUARN_REGISTER_CLASS(Quarn::GameObject, GameObject, nullptr, nullptr, nullptr)
