// ReferenceRemapper: the visitor that hands every object reference of a transfer to a GenerateIDFunctor
// and optionally stores the returned ID back.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/References/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

class ReferenceRemapper : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = true;
    static constexpr bool kIsTypeTreeBuilding = false;
    static constexpr bool kIsTolerantReading = false;
    static constexpr bool kNeedsByteSwap = false;

    /// The creator sets the functor before use.
    ReferenceRemapper(TransferInstructionFlags flags, bool writeBack)
        : TransferBase(flags, kMemSerialization), m_MetaFlags(kMemSerialization), m_WriteBack(writeBack)
    {
        m_MetaFlags.push_back(0);
    }
    ReferenceRemapper(const ReferenceRemapper&) = delete;
    ReferenceRemapper& operator=(const ReferenceRemapper&) = delete;

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    bool IsWritingBack() const { return m_WriteBack; }
    TransferMetaFlags GetCurrentMetaFlags() const { return m_CurrentMetaFlags; }

    /// Pushes (current | metaFlags) and makes it current.
    void PushMetaFlag(TransferMetaFlags metaFlags)
    {
        m_CurrentMetaFlags |= metaFlags;
        m_MetaFlags.push_back(m_CurrentMetaFlags);
    }
    /// Pops; the previous word becomes current. The bottom word is never popped.
    void PopMetaFlag()
    {
        if (m_MetaFlags.size() > 1)
            m_MetaFlags.pop_back();
        m_CurrentMetaFlags = m_MetaFlags[m_MetaFlags.size() - 1];
    }

    /// Visits a field; values that cannot hold references are not descended into.
    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        if constexpr (SerializeTraits<T>::kMayContainReferences)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            TransferWithVersionScope(data, *this, metaFlags);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template <class T> void TransferBasicData(T&) {}
    template <class String> void TransferString(String&, TransferMetaFlags) {}
    void Align() {}
    void TransferTypeless(uint32_t&, const char*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferTypelessData(uint32_t, const void*) {}
    void TransferStreamingInfo(StreamingInfo&, const char*) {}

    /// Hands the reference's ID (0 for null) to the functor; stores the answer when writing back.
    template <class Reference> void TransferReference(Reference& data, TransferMetaFlags)
    {
        if (m_Functor == nullptr)
            return;
        const InstanceID result = m_Functor->GenerateInstanceID(data.GetInstanceID(), m_CurrentMetaFlags);
        if (m_WriteBack)
            data.SetInstanceID(result);
    }

    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags)
    {
        using Element = typename SerializeTraits<Container>::value_type;
        if constexpr (SerializeTraits<Element>::kMayContainReferences)
        {
            if constexpr (SerializeContainer::IsSet<Container>::value)
            {
                // Set elements are immutable: visit copies and rebuild the set when the IDs are stored back.
                std::vector<Element> elements(data.begin(), data.end());
                for (Element& element : elements)
                    Transfer(element, "data");
                if (m_WriteBack)
                {
                    data.clear();
                    for (Element& element : elements)
                        data.insert(std::move(element));
                }
            }
            else
            {
                for (Element& element : data)
                    Transfer(element, "data");
            }
        }
    }

    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags)
    {
        using Pair = typename SerializeTraits<Map>::value_type;
        using Key = typename Pair::first_type;
        if constexpr (SerializeTraits<Key>::kMayContainReferences)
        {
            // Keys are immutable: visit copies of the pairs and rebuild the map when writing back.
            std::vector<Pair> pairs(data.begin(), data.end());
            for (Pair& pair : pairs)
                Transfer(pair, "data");
            if (m_WriteBack)
            {
                data.clear();
                for (Pair& pair : pairs)
                    data.insert(std::move(pair));
            }
        }
        else if constexpr (SerializeTraits<Pair>::kMayContainReferences)
        {
            // Same visiting order as a pair transfer: the key (nothing to visit), then the value.
            for (auto& entry : data)
                Transfer(entry.second, "second");
        }
    }

private:
    GenerateIDFunctor* m_Functor = nullptr;
    dynamic_array<TransferMetaFlags> m_MetaFlags;
    TransferMetaFlags m_CurrentMetaFlags = 0;
    bool m_WriteBack;
};
