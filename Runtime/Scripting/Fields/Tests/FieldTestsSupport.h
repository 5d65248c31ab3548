// Fixture of the script-field tests: the scripting fixture with a MonoManager that loads the engine image,
// the test scripts and "FieldTests.dll", a stand-in GUI module whose style class is the test image's
// GUIStyle, and the script-field transfers installed; plus helpers that write, read, swap and describe the
// fields of a behaviour.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

namespace FieldsTests
{
using Quarn::GameObject;

class FieldsFixture : public ScriptingTests::ScriptingFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    const FieldTestsClasses& Classes() const { return GetFieldTestsClasses(); }

    /// A new active game object with a Transform.
    static GameObject* NewGameObject(const char* name);
    /// A script component of the class on the game object.
    static MonoBehaviour* AddScript(GameObject* go, ScriptingClassPtr klass);
    /// The behaviour's managed instance as its generated struct.
    template <class T> static T* Instance(MonoBehaviour* behaviour)
    {
        return reinterpret_cast<T*>(behaviour->GetInstance());
    }

    /// The script fields of the behaviour written with the streamed writer (blocks of `blockSize` bytes).
    static std::vector<uint8_t> WriteFields(MonoBehaviour& behaviour, TransferInstructionFlags flags = 0,
                                            uint64_t blockSize = 64);
    /// Reads script fields into the behaviour; true when the reader did not fail.
    static bool ReadFields(MonoBehaviour& behaviour, const std::vector<uint8_t>& bytes, TransferInstructionFlags flags = 0,
                           uint64_t blockSize = 64);
    static bool SwappedReadFields(MonoBehaviour& behaviour, const std::vector<uint8_t>& bytes,
                                  TransferInstructionFlags flags = 0);
    /// The layout of the behaviour's script fields under a "Base" root.
    static void FieldsTypeTree(MonoBehaviour& behaviour, TypeTree& tree);
    /// Reads data laid out as `stored` into the behaviour with the layout-tolerant reader.
    static bool TolerantReadFields(MonoBehaviour& behaviour, const TypeTree& stored, const std::vector<uint8_t>& bytes,
                                   TransferInstructionFlags flags = 0);
    /// Big-endian bytes of little-endian `bytes` laid out as `tree`.
    static std::vector<uint8_t> ToBigEndian(const TypeTree& tree, std::vector<uint8_t> bytes);

    MonoManager* manager = nullptr;
};

/// Managed helpers.
std::string StringOf(tollan::String* text);
tollan::String* NewString(const char* text);
} // namespace FieldsTests
