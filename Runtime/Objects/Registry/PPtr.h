// Persistent references: PPtr<T> (an InstanceID that dereferences to a live or loadable object) and
// DirectPtr<T> (a pointer field with the same serialized form), plus their type name "PPtr<ClassName>".
//
// Both store as { m_FileID "int" 4 bytes, m_PathID "SInt64" 8 bytes }, meta flags 1 on each child. With
// transfer flag 0x1 the pair is (file ID, path ID) converted through PersistentReferenceConversion.h;
// without it the file ID slot holds the InstanceID and the path ID slot is 0.
// A reference resolves to an object of T's class or of a class derived from it: an object of another class
// (a corrupted file can name one) resolves to null and is reported once per file.
// Both declare kIsTransferReference, so a field transfer dispatches them to the visitor's
// TransferReference: the streamed kinds call TransferRead / TransferSwappedRead / TransferWrite, the
// remapper uses GetInstanceID / SetInstanceID, and the kinds that walk named fields (type-tree building,
// layout-tolerant reading) call TransferFields, which visits "m_FileID" and "m_PathID".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

/// "PPtr<" + T's registered class name + ">", computed at compile time.
template <class T> struct PPtrTypeName
{
    static constexpr size_t kNameLength = std::char_traits<char>::length(T::kClassName);
    static constexpr std::array<char, kNameLength + 7> kText = [] {
        std::array<char, kNameLength + 7> text{};
        const char prefix[] = "PPtr<";
        size_t at = 0;
        for (size_t i = 0; i < 5; ++i)
            text[at++] = prefix[i];
        for (size_t i = 0; i < kNameLength; ++i)
            text[at++] = T::kClassName[i];
        text[at++] = '>';
        text[at] = '\0';
        return text;
    }();
    static constexpr const char* Get() { return kText.data(); }
};

/// Resolves an ID the ordinary way: 0 gives null, then the instance-ID map (no lock), then a persistent load.
inline Object* ResolvePersistentReference(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    if (Object* object = Object::FindInstanceIDInMap(id))
        return object;
    return ReadPersistentObject(id);
}

/// Reports a reference to `target` from a field of class `expected` whose class does not derive from it. The
/// persistent manager logs it once per file (the file being read, else the target's file); a reference
/// outside any file is logged every time.
void ReportMistypedReference(const Object& target, ClassIDType expected);

/// `object` as a T when its class is T's or derives from it; null (reported) otherwise.
template <class T> T* CastReferencedObject(Object* object)
{
    if constexpr (std::is_same_v<T, Object>)
        return object;
    else
    {
        if (object == nullptr)
            return nullptr;
        if (IsDerivedFromClassID(object->GetClassID(), T::kClassID))
            return static_cast<T*>(object);
        ReportMistypedReference(*object, T::kClassID);
        return nullptr;
    }
}

/// The serialized form shared by PPtr and DirectPtr. `Reference` offers GetInstanceID and
/// SetInstanceIDForLoad.
namespace PersistentReferenceTransfer
{
/// The InstanceID a stored pair stands for under these transfer flags.
inline InstanceID StoredPairToInstanceID(TransferInstructionFlags flags, int32_t fileID, int64_t pathID)
{
    if ((flags & kReadWriteFromSerializedFile) != 0)
        return LocalFileIDToInstanceID({fileID, pathID});
    return fileID;
}

inline bool ResolvesOnLoadingThread(TransferInstructionFlags flags)
{
    return (flags & kThreadedLoad) != 0;
}

/// Streamed read (native or swapped: the reader reverses the values itself): 4-byte file ID, 8-byte path ID.
template <class Reference, class Reader> void Read(Reference& reference, Reader& reader)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    reader.TransferBasicData(fileID);
    reader.TransferBasicData(pathID);
    const TransferInstructionFlags flags = reader.GetFlags();
    reference.SetInstanceIDForLoad(StoredPairToInstanceID(flags, fileID, pathID), ResolvesOnLoadingThread(flags));
}

template <class Reference, class Writer> void Write(const Reference& reference, Writer& writer)
{
    FileAndPathID pair;
    if ((writer.GetFlags() & kReadWriteFromSerializedFile) != 0)
        pair = InstanceIDToLocalFileID(reference.GetInstanceID());
    else
        pair.fileID = reference.GetInstanceID();
    writer.TransferBasicData(pair.fileID);
    writer.TransferBasicData(pair.pathID);
}

/// The two named children, for the kinds that walk fields by name. A tolerant read of a file starts from
/// (0, 0), so absent fields give null; an in-memory one starts from the held ID, which an absent m_FileID keeps.
template <class Reference, class TransferFunction> void TransferFields(Reference& reference, TransferFunction& transfer)
{
    const TransferInstructionFlags flags = transfer.GetFlags();
    const bool fromFile = (flags & kReadWriteFromSerializedFile) != 0;
    FileAndPathID pair;
    if (!fromFile)
        pair.fileID = reference.GetInstanceID();
    else if constexpr (!TransferFunction::kIsReading)
        pair = InstanceIDToLocalFileID(reference.GetInstanceID());
    transfer.Transfer(pair.fileID, "m_FileID", kHideInEditorMask);
    transfer.Transfer(pair.pathID, "m_PathID", kHideInEditorMask);
    if constexpr (TransferFunction::kIsReading)
        reference.SetInstanceIDForLoad(StoredPairToInstanceID(flags, pair.fileID, pair.pathID),
                                       ResolvesOnLoadingThread(flags));
}
} // namespace PersistentReferenceTransfer

/// A persistent reference to an object of class T (or derived): the target's InstanceID, 0 for null. A target
/// of another class dereferences to null.
template <class T> class PPtr
{
public:
    using ObjectType = T;
    static constexpr bool kIsTransferReference = true;

    PPtr() = default;
    explicit PPtr(InstanceID id) : m_InstanceID(id) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : kInstanceIDNone) {}

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    /// The loading-thread form only matters to pointer fields; a PPtr just stores the ID.
    void SetInstanceIDForLoad(InstanceID id, bool /*onLoadingThread*/) { m_InstanceID = id; }

    PPtr& operator=(const T* object)
    {
        m_InstanceID = object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
        return *this;
    }

    /// The live object, loading it when needed; null when it cannot be found or loaded.
    operator T*() const { return CastReferencedObject<T>(ResolvePersistentReference(m_InstanceID)); }
    T* operator->() const { return static_cast<T*>(*this); }
    T& operator*() const { return *static_cast<T*>(*this); }

    bool IsNull() const { return m_InstanceID == kInstanceIDNone; }
    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }
    friend bool operator<(const PPtr& a, const PPtr& b) { return a.m_InstanceID < b.m_InstanceID; }

    static constexpr const char* GetTypeString() { return PPtrTypeName<T>::Get(); }

    template <class Reader> void TransferRead(Reader& reader) { PersistentReferenceTransfer::Read(*this, reader); }
    template <class Reader> void TransferSwappedRead(Reader& reader) { PersistentReferenceTransfer::Read(*this, reader); }
    template <class Writer> void TransferWrite(Writer& writer) const { PersistentReferenceTransfer::Write(*this, writer); }
    template <class TransferFunction> void TransferFields(TransferFunction& transfer)
    {
        PersistentReferenceTransfer::TransferFields(*this, transfer);
    }
    template <class Builder> void TransferTypeTree(Builder& builder) { TransferFields(builder); }
    template <class Reader> void TransferTolerantRead(Reader& reader) { TransferFields(reader); }

private:
    InstanceID m_InstanceID = kInstanceIDNone;
};

/// A reference field holding the target's pointer (null for none, and for a stored target of another class);
/// stored like a PPtr<T>.
template <class T> class DirectPtr
{
public:
    using ObjectType = T;
    static constexpr bool kIsTransferReference = true;

    DirectPtr() = default;
    DirectPtr(T* object) : m_Object(object) {}

    T* Get() const { return m_Object; }
    operator T*() const { return m_Object; }
    T* operator->() const { return m_Object; }

    /// The target's InstanceID, 0 for null.
    InstanceID GetInstanceID() const { return m_Object != nullptr ? m_Object->GetInstanceID() : kInstanceIDNone; }
    /// Resolves with the ordinary rule (remap write-back).
    void SetInstanceID(InstanceID id) { m_Object = CastReferencedObject<T>(ResolvePersistentReference(id)); }
    /// Resolves for a read, with the loading-thread form when transfer flag 0x800000 is set.
    void SetInstanceIDForLoad(InstanceID id, bool onLoadingThread)
    {
        m_Object = CastReferencedObject<T>(Object::IDToPointerForLoad(id, onLoadingThread));
    }

    static constexpr const char* GetTypeString() { return PPtrTypeName<T>::Get(); }

    template <class Reader> void TransferRead(Reader& reader) { PersistentReferenceTransfer::Read(*this, reader); }
    template <class Reader> void TransferSwappedRead(Reader& reader) { PersistentReferenceTransfer::Read(*this, reader); }
    template <class Writer> void TransferWrite(Writer& writer) const { PersistentReferenceTransfer::Write(*this, writer); }
    template <class TransferFunction> void TransferFields(TransferFunction& transfer)
    {
        PersistentReferenceTransfer::TransferFields(*this, transfer);
    }
    template <class Builder> void TransferTypeTree(Builder& builder) { TransferFields(builder); }
    template <class Reader> void TransferTolerantRead(Reader& reader) { TransferFields(reader); }

private:
    T* m_Object = nullptr;
};
