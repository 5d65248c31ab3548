// NamedObject: the abstract base of every named asset; adds the serialized `m_Name`.
#pragma once

#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/EditorExtension.h"
#include "Runtime/Objects/Registry/RefCountedString.h"

class NamedObject : public EditorExtension
{
    QUARN_DECLARE_CLASS(NamedObject, EditorExtension)

public:
    NamedObject(MemoryLabel label, ObjectCreationMode mode);
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    /// Stores a differing text under the object's own memory label; the current text changes nothing.
    void SetName(const char* name) override;
    const RefCountedString& GetNameString() const { return m_Name; }

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

protected:
    RefCountedString m_Name;
};
