// GameObject: the scene node that owns components.
#pragma once

#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/ClassRegistration.h"

namespace Quarn
{
class GameObject : public EditorExtension
{
    QUARN_DECLARE_CLASS(GameObject, EditorExtension)

public:
    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;
};
} // namespace Quarn
