// What the GI tests share: the messages logged while a capture lives, hashes made from one byte, an object
// fixture on the null graphics device, and the two-cluster system's data files written below "gi:/GI".
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/GI/Data/GIDataFiles.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

/// The messages logged while it lives (the texture tests' capture).
using GILogCapture = TextureLogCapture;

/// A hash whose first byte is `first` and whose second is `second`.
inline Hash128 MakeHash(uint8_t first, uint8_t second = 0)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[1] = second;
    return hash;
}

/// Objects on the null graphics device, made current for each test.
class GINullDeviceFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }
    void TearDown() override
    {
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
        ObjectTests::ObjectFixture::TearDown();
    }
    NullGfxDevice device;
};

/// The 128-bit form of the kit GUID whose first byte is `guid`.
inline Hash128 HashOfGuid(uint8_t guid)
{
    const Glimmer::Guid id = GlimmerTests::MakeGuid(guid);
    Hash128 hash;
    std::memcpy(hash.bytes, id.bytes, sizeof(hash.bytes));
    return hash;
}

/// Writes "gi:/GI/<name>" (the file system and its "gi:/" handler are the caller's).
inline void WriteGIFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    FileAccessor file;
    ASSERT_TRUE(file.Open(("gi:/GI/" + name).c_str(), kFileOpenWrite));
    uint64_t written = 0;
    file.Write(bytes.size(), bytes.data(), written);
    file.Close();
}

/// Every file of the two-cluster system under data hash `system` but those whose name holds `skip`.
inline void WriteTwoClusterSystemFiles(const Hash128& system, const std::string& skip = "")
{
    const GlimmerTests::TwoClusterSystem blocks;
    const std::pair<std::string, const std::vector<uint8_t>*> files[] = {
        {std::string(GIDataFileName(system, "iws", -1)), &blocks.workspace},
        {std::string(GIDataFileName(system, "vis")), &blocks.visibility},
        {std::string(GIDataFileName(system, "rsc", -1)), &blocks.core},
        {std::string(GIDataFileName(system, "caw")), &blocks.albedo},
        {std::string(GIDataFileName(system, "rgb")), &blocks.texture},
    };
    for (const auto& [name, bytes] : files)
        if (skip.empty() || name.find(skip) == std::string::npos)
            WriteGIFile(name, *bytes);
    if (skip != ".ecm")
        WriteGIFile(std::string(GIDataFileName(system, "ecm")), GIBlockWriter::WriteGIImage(1, 1, {0}));
}
