// Shared helpers of the serialized-file tests: a sample class with fields of every kind the streamed and
// tolerant readers handle, a fixture that registers it, and opening a file held in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

namespace SerializedFileTests
{
/// An object with an int, a float, an aligned byte, a string, an int array and a reference.
class SerializedSample : public Object
{
public:
    /// A ClassID the class table leaves free.
    static constexpr ClassIDType kClassID = 299;
    static constexpr const char* kClassName = "SerializedSample";
    static constexpr bool kIsAbstract = false;
    static const char* GetTypeString() { return kClassName; }

    SerializedSample(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode), m_Numbers(kMemSerialization) {}
    ClassIDType GetDynamicClassID() const override { return kClassID; }
    void Reset() override { ++resetCount; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Flag, "m_Flag", kAlignBytesFlag);
        transfer.Align();
        transfer.Transfer(m_Label, "m_Label");
        transfer.Align();
        transfer.Transfer(m_Numbers, "m_Numbers");
        transfer.Transfer(m_Other, "m_Other");
    }

    void TransferWrite(StreamBinaryWriter& transfer) override { transfer.Transfer(*this, "Base"); }
    void TransferRead(StreamBinaryReader& transfer) override { transfer.Transfer(*this, "Base"); }
    void TransferRemapReferences(ReferenceRemapper& transfer) override { transfer.Transfer(*this, "Base"); }
    void TransferTypeTree(TypeTreeBuilder& transfer) override { transfer.Transfer(*this, "Base"); }
    void TransferSwappedRead(SwappedStreamBinaryReader& transfer) override { transfer.Transfer(*this, "Base"); }
    void TransferTolerantRead(TolerantBinaryReader& transfer) override { transfer.Transfer(*this, "Base"); }

    int32_t m_Value = 0;
    float m_Scale = 0.0f;
    uint8_t m_Flag = 0;
    LabelledString m_Label;
    dynamic_array<int32_t> m_Numbers;
    PPtr<Object> m_Other;
    int resetCount = 0;
};

inline Object* ProduceSample(MemoryLabel label, ObjectCreationMode mode)
{
    return QUARN_NEW(SerializedSample, label)(label, mode);
}

/// A started runtime with the sample class registered; errors are captured.
class SerializedFileFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        Object::RegisterClass(SerializedSample::kClassID, 0, SerializedSample::kClassName, sizeof(SerializedSample),
                              &ProduceSample, false);
        Object::InitializeAllClasses();
    }

    /// A fresh sample entered into the registry (deleted with the fixture).
    static SerializedSample* NewSample()
    {
        Object* object = Object::Produce(SerializedSample::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        auto* sample = static_cast<SerializedSample*>(object);
        // Never empty: the streamed writer hands memcpy the null data pointer of an empty array.
        sample->m_Numbers.push_back(42);
        return sample;
    }

    /// Opens `bytes` as a serialized file; `result` receives ReadHeader's answer. The caller releases it.
    static SerializedFile* Open(const std::vector<uint8_t>& bytes, int& result, uint32_t options = 0,
                                uint64_t blockSize = 64)
    {
        auto* source = QUARN_NEW(TransferTests::VectorSource, kMemSerialization)(bytes, blockSize);
        auto* file = QUARN_NEW(SerializedFile, kMemSerialization)(*source, true, 0, bytes.size(), options);
        result = file->ReadHeader();
        return file;
    }

    /// Errors logged so far.
    static size_t ErrorCount() { return ObjectTests::CapturedConsole().size(); }
};
} // namespace SerializedFileTests
