// NamedObject: construction, name changes, transfer entry points and class registration.
#include "Runtime/Objects/NamedObject.h"

#include <cstring>

#include "Runtime/Objects/NamedObjectTransfer.h"
#include "Runtime/Objects/ObjectTransferSlots.h"

NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
}

NamedObject::~NamedObject() = default;

void NamedObject::SetName(const char* name)
{
    // strcmp on a null pointer is undefined, so null is turned into the empty string first.
    if (name == nullptr)
        name = "";
    // Passing the object's own name buffer compares equal and returns here, before AssignCString
    // could read from the string it is overwriting.
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.AssignCString(name, GetMemoryLabel());
}

QUARN_DEFINE_TRANSFER_SLOTS(NamedObject)

QUARN_REGISTER_CLASS(NamedObject, NamedObject, nullptr, nullptr, nullptr)
