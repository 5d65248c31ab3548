// Component: the base of everything attached to a game object.
#pragma once

#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/ClassRegistration.h"

namespace Quarn
{
class Component : public EditorExtension
{
    QUARN_DECLARE_CLASS(Component, EditorExtension)

public:
    Component(MemoryLabel label, ObjectCreationMode mode);
    ~Component() override;
};
} // namespace Quarn
