// Helpers of the persistent-manager tests: a started runtime with the file system, the asynchronous read
// manager and the persistent manager over a scratch data folder, a test class whose read can dereference
// references, and writing serialized files into the data folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Tests/TransformTestSupport.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/SerializedFile/SideFileImage.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace PersistentManagerTests
{
using SerializedFileTests::SerializedSample;

/// What a PointerSample does with its reference while it is being read.
enum class DereferenceMode
{
    kNone,
    /// The ordinary resolution (a recursive load).
    kOrdinary,
    /// The loading-thread resolution (a placeholder when not loaded).
    kForLoad,
};

/// A sample that counts its reads and awakes and may dereference its reference during the read.
class PointerSample : public Object
{
public:
    static constexpr ClassIDType kClassID = 298;
    static constexpr const char* kClassName = "PointerSample";
    static constexpr bool kIsAbstract = false;
    static const char* GetTypeString() { return kClassName; }

    PointerSample(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kClassID; }

    static DereferenceMode& Mode()
    {
        static DereferenceMode mode = DereferenceMode::kNone;
        return mode;
    }
    /// Every AwakeAfterLoad call of any sample, as (ID, mode), in call order.
    static std::vector<std::pair<InstanceID, int32_t>>& Awakened()
    {
        static std::vector<std::pair<InstanceID, int32_t>> awakened;
        return awakened;
    }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Before, "m_Before");
        transfer.Transfer(m_Other, "m_Other");
        transfer.Transfer(m_After, "m_After");
    }

    void TransferWrite(StreamBinaryWriter& transfer) override
    {
        transfer.Transfer(*this, "Base");
        transfer.Transfer(m_Tail, "m_Tail");
    }
    void TransferRead(StreamBinaryReader& transfer) override
    {
        transfer.Transfer(*this, "Base");
        ++readCount;
        for (int slot = 0; slot < kResourceImageCount; ++slot)
        {
            const SideFileImage* image = transfer.GetResourceImage(ResourceImageSlot(slot));
            sideFileSizes[slot] = image != nullptr ? int64_t(image->GetSize()) : -1;
        }
        if (Mode() == DereferenceMode::kOrdinary)
            resolved = Object::IDToPointer(m_Other.GetInstanceID());
        else if (Mode() == DereferenceMode::kForLoad)
            resolved = Object::IDToPointerForLoad(m_Other.GetInstanceID(), true);
        // Fields after the dereference are still read.
        transfer.Transfer(m_Tail, "m_Tail");
    }
    void TransferRemapReferences(ReferenceRemapper& transfer) override { transfer.Transfer(*this, "Base"); }
    void TransferTypeTree(TypeTreeBuilder& transfer) override
    {
        transfer.Transfer(*this, "Base");
        transfer.Transfer(m_Tail, "m_Tail");
    }
    void AwakeOnLoadingThread() override { ++awakeOnLoadingThread; }
    void AwakeAfterLoad(int32_t mode) override
    {
        lastAwakeMode = mode;
        Awakened().emplace_back(GetInstanceID(), mode);
    }

    int32_t m_Before = 0;
    PPtr<Object> m_Other;
    int32_t m_After = 0;
    int32_t m_Tail = 0;
    Object* resolved = nullptr;
    int readCount = 0;
    /// Size of each side-file image the read saw, -1 for none.
    int64_t sideFileSizes[kResourceImageCount] = {-1, -1, -1};
    int awakeOnLoadingThread = 0;
    int32_t lastAwakeMode = -1;
};

inline Object* ProducePointerSample(MemoryLabel label, ObjectCreationMode mode)
{
    return QUARN_NEW(PointerSample, label)(label, mode);
}

/// The same sample registered as a component class, so loaded-object queues put it in a later bucket.
class PointerComponent : public PointerSample
{
public:
    static constexpr ClassIDType kClassID = 297;
    static constexpr const char* kClassName = "PointerComponent";
    static const char* GetTypeString() { return kClassName; }

    using PointerSample::PointerSample;
    ClassIDType GetDynamicClassID() const override { return kClassID; }
};

inline Object* ProducePointerComponent(MemoryLabel label, ObjectCreationMode mode)
{
    return QUARN_NEW(PointerComponent, label)(label, mode);
}

/// The started runtime with the persistent manager; the data folder is a scratch folder and the current
/// directory of the file system.
class PersistentManagerFixture : public TransformTests::TransformFixture
{
protected:
    void SetUp() override
    {
        TransformFixture::SetUp();
        Object::RegisterClass(SerializedSample::kClassID, 0, SerializedSample::kClassName, sizeof(SerializedSample),
                              &SerializedFileTests::ProduceSample, false);
        Object::RegisterClass(PointerSample::kClassID, 0, PointerSample::kClassName, sizeof(PointerSample),
                              &ProducePointerSample, false);
        Object::RegisterClass(PointerComponent::kClassID, 2, PointerComponent::kClassName, sizeof(PointerComponent),
                              &ProducePointerComponent, false);
        Object::InitializeAllClasses();
        PointerSample::Mode() = DereferenceMode::kNone;
        PointerSample::Awakened().clear();
        TransformTests::ActiveScene() = &m_Scene;
        ASSERT_TRUE(m_Folder.IsValid());
        CreateFileSystem();
        GetFileSystem().SetCurrentDirectory(DataFolder().c_str());
        ASSERT_TRUE(CreateAsyncReadManager());
        CreatePersistentManager();
    }

    void TearDown() override
    {
        DeleteAllObjects();
        DestroyPersistentManager();
        DestroyFileSystem();
        PointerSample::Awakened().clear();
        PointerSample::Awakened().shrink_to_fit();
        TransformFixture::TearDown();
    }

    std::string DataFolder() const
    {
        std::string folder = m_Folder / "";
        folder.pop_back();
        return folder;
    }
    std::string PathOf(const std::string& name) const { return m_Folder / name; }

    /// Writes the writer's file as `name` in the data folder.
    void Write(SerializedFileWriter& writer, const std::string& name)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.Write(bytes));
        m_Folder.Write(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    static PersistentManager& Manager() { return GetPersistentManager(); }

    /// A live PointerSample (a runtime object, written into files by tests).
    static PointerSample* NewPointerSample(int32_t before, int32_t after,
                                           ClassIDType classID = PointerSample::kClassID)
    {
        auto* sample = static_cast<PointerSample*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
        sample->m_Before = before;
        sample->m_After = after;
        return sample;
    }

    TransformTests::FakeScene m_Scene;
    ScratchFolder m_Folder;
};
} // namespace PersistentManagerTests
