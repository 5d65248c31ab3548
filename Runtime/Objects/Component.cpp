// Component construction and class registration.
#include "Runtime/Objects/Component.h"

namespace Quarn
{
Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
}

Component::~Component() = default;
} // namespace Quarn

QUARN_REGISTER_CLASS(Quarn::Component, Component, nullptr, nullptr, nullptr)
