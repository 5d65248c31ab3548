// TextAsset: text or binary data carried as an asset (its bytes in `m_Script`, its source path in
// `m_PathName`); the base of the script asset.
#pragma once

#include <string>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class TextAsset : public NamedObject
{
    QUARN_DECLARE_CLASS(TextAsset, NamedObject)

public:
    static constexpr int32_t kTransferVersion = 1;
    /// Meta flags stored with `m_Script`: hidden in the editor, plus the class's own bit 0x4000000.
    static constexpr TransferMetaFlags kScriptTextMetaFlags = 0x4000001;

    TextAsset(MemoryLabel label, ObjectCreationMode mode);
    ~TextAsset() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Nothing to do after a load.
    void AwakeAfterLoad(int32_t mode) override {}

    /// Replaces the asset's bytes (zero bytes included); true.
    virtual bool SetScriptText(std::string_view text);
    /// The class name a script asset names; "" for a plain text asset.
    virtual std::string GetScriptClassName() const { return std::string(); }

    /// The asset's bytes.
    const LabelledString& GetScriptText() const { return m_Script; }
    const LabelledString& GetPathName() const { return m_PathName; }
    void SetPathName(std::string_view path) { m_PathName.assign(path); }

protected:
    LabelledString m_PathName;
    LabelledString m_Script;
};
