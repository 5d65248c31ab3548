// NamedObject: construction, name changes, transfer entry points and class registration.
#include "Runtime/Objects/Registry/NamedObject.h"

#include <cstring>

#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

// Construction is left to EditorExtension and the name starts out default-built; SetName replaces
// it only when the text differs.
NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
}

NamedObject::~NamedObject() = default;

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    // An equal text also keeps its present memory label, such as kMemString for a name read from a
    // file.
    if (std::strcmp(name, m_Name.c_str()) == 0)
        return;
    m_Name.AssignCString(name, GetMemoryLabel());
}

QUARN_DEFINE_OBJECT_TRANSFERS(NamedObject)

QUARN_REGISTER_CLASS(NamedObject, NamedObject, nullptr, nullptr, nullptr)
