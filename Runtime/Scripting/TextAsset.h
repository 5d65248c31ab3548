// TextAsset: text or binary data carried as an asset; the base of the script asset.
#pragma once

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/NamedObject.h"

class TextAsset : public NamedObject
{
    QUARN_DECLARE_CLASS(TextAsset, NamedObject)

public:
    TextAsset(MemoryLabel label, ObjectCreationMode mode);
    ~TextAsset() override;

    static const char* GetTypeString() { return kClassName; }
};
