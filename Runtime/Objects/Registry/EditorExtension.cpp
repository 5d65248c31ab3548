// EditorExtension construction and class registration.
#include "Runtime/Objects/Registry/EditorExtension.h"


// Forwards construction to Object and registers the class, passing null for the three optional
// registration arguments.
EditorExtension::EditorExtension(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode)
{
}

EditorExtension::~EditorExtension() = default;


QUARN_REGISTER_CLASS(EditorExtension, EditorExtension, nullptr, nullptr, nullptr)
