// TransferBase: the state every transfer visitor shares (flags, user data, memory label, declared version)
// and the version queries class transfers use.
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class TransferBase
{
public:
    TransferBase(TransferInstructionFlags flags, MemoryLabel label) : m_Flags(flags), m_MemLabel(label) {}

    TransferInstructionFlags GetFlags() const { return m_Flags; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    /// Label of the containers and strings the transfer allocates.
    MemoryLabel GetMemoryLabel() const { return m_MemLabel; }

    /// References are stored relative to a serialized file (transfer flag 0x1).
    bool IsSerializingFileReferences() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    bool IsCloningObject() const { return (m_Flags & kIsCloningObject) != 0; }

    /// Version of the node being transferred (1 until set). Data read by the streamed kinds always has the
    /// current layout, so the stored version is the declared one.
    void SetVersion(int32_t version) { m_Version = version; }
    bool IsCurrentVersion() const { return true; }
    bool IsVersion(int32_t version) const { return m_Version == version; }
    bool IsVersionAtMost(int32_t version) const { return m_Version <= version; }

protected:
    /// Runs a class body with its own version scope.
    template <class T, class Self> void TransferWithVersionScope(T& data, Self& self, TransferMetaFlags meta)
    {
        const int32_t outer = m_Version;
        m_Version = 1;
        SerializeTraits<T>::Transfer(data, self, meta);
        m_Version = outer;
    }

    TransferInstructionFlags m_Flags;
    void* m_UserData = nullptr;
    MemoryLabel m_MemLabel;
    int32_t m_Version = 1;
};
