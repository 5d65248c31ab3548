// EditorExtension: the base of scene and asset classes; adds nothing to Object.
#pragma once

#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/Object.h"


class EditorExtension : public Object
{
    QUARN_DECLARE_CLASS(EditorExtension, Object)

public:
    EditorExtension(MemoryLabel label, ObjectCreationMode mode);
    ~EditorExtension() override;
};

