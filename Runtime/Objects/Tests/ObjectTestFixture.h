// Shared fixture of the object-model tests: a started runtime with the native classes registered, test
// classes for the ClassIDs the code base does not implement yet, and a capture of logged errors. A program
// built with QUARN_OBJECT_MODEL_TESTS=1 runs the object model alone (its own classes, the default hooks of
// every service); the others run with the player's drivers and so with the code base's classes.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#if !QUARN_OBJECT_MODEL_TESTS
#include "Classes/Drivers/PlayerDrivers.h"
#endif
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/RegisterAllClasses.h"
#include "Runtime/Objects/Scene/Component.h"

namespace ObjectTests
{
/// Stand-in object of a table class not implemented yet: reports the ClassID it was produced for.
template <ClassIDType ID> class TestObject : public Object
{
public:
    TestObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return ID; }
};

template <ClassIDType ID> Object* ProduceTestObject(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(TestObject<ID>), 16, label, 0, "", __LINE__);
    return new (memory) TestObject<ID>(label, mode);
}

inline Object* ProduceNothing(MemoryLabel, ObjectCreationMode)
{
    return nullptr;
}

/// Registers the component classes the tests need (Transform, Behaviour, Renderer and a few below them) when
/// the code base does not register them itself, then rebuilds the derivation matrix.
inline void RegisterTestClasses()
{
    Object::RegisterClass(4, 2, "Transform", 64, &ProduceTestObject<4>, false);
    Object::RegisterClass(8, 2, "Behaviour", 64, &ProduceNothing, true);
    Object::RegisterClass(25, 2, "Renderer", 64, &ProduceNothing, true);
    Object::RegisterClass(23, 25, "MeshRenderer", 64, &ProduceTestObject<23>, false);
    Object::RegisterClass(20, 8, "Camera", 64, &ProduceTestObject<20>, false);
    Object::RegisterClass(114, 8, "MonoBehaviour", 64, &ProduceTestObject<114>, false);
    Object::RegisterClass(224, 4, "RectTransform", 64, &ProduceTestObject<224>, false);
    Object::InitializeAllClasses();
}

/// Error-level console text printed while a capture is installed (other levels are let through).
inline std::vector<std::string>& CapturedConsole()
{
    static std::vector<std::string> lines;
    return lines;
}

inline int CaptureConsole(int level, const char* format, va_list args)
{
    if (level != kConsoleError)
        return 1;
    char buffer[2048];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    // The allocator's report of a heap spread over a wide address range (the sanitizer heap) is not ours.
    if (std::string(buffer).find("Using memoryadresses from more that 16GB") != std::string::npos)
        return 1;
    CapturedConsole().emplace_back(buffer);
    return 0;
}

/// How many captured console texts contain `text`.
inline int CountCaptured(const std::string& text)
{
    int count = 0;
    for (const std::string& line : CapturedConsole())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

/// Registers exactly the table's classes 0, 18, 2, 1, 9, 6 and 3, bases first, with test factories, plus the
/// test classes; for tests that need a class set the code base's growth does not change.
inline void RegisterControlledClassSet()
{
    Object::RegisterClass(0, -1, "Object", 32, nullptr, true);
    Object::RegisterClass(18, 0, "EditorExtension", 32, &ProduceTestObject<18>, false);
    Object::RegisterClass(2, 18, "Component", 32, &ProduceTestObject<2>, false);
    Object::RegisterClass(1, 18, "GameObject", 32, &ProduceTestObject<1>, false);
    Object::RegisterClass(9, 0, "GameManager", 32, &ProduceNothing, true);
    Object::RegisterClass(6, 9, "GlobalGameManager", 32, &ProduceNothing, true);
    Object::RegisterClass(3, 9, "LevelGameManager", 32, &ProduceNothing, true);
    RegisterTestClasses();
}

class ObjectFixture : public ::testing::Test
{
protected:
    /// False: start with an empty class registry instead of the program's native classes.
    virtual bool RegistersNativeClasses() const { return true; }

    void SetUp() override
    {
        SetMainThreadID();
        GetMemoryManager().AttachCurrentThread(0);
        CreateRuntimeStatics();
        if (RegistersNativeClasses())
        {
#if QUARN_OBJECT_MODEL_TESTS
            // The object model alone: its own classes, and every service at its default hook.
            SetClassDriver(&RegisterObjectModelClasses);
#else
            InstallPlayerDrivers();
#endif
            RegisterAllClasses();
            Object::InitializeAllClasses();
        }
        CapturedConsole().clear();
        SetConsolePrintHook(&CaptureConsole);
    }

    void TearDown() override
    {
        SetConsolePrintHook(nullptr);
        DeleteAllObjects();
        Object::CallClassCleanupCallbacks();
        DestroyRuntimeStatics();
    }

    /// The memory manager shuts down last, after the members of derived fixtures are gone: memory released
    /// once it has shut down is never freed.
    ~ObjectFixture() override { GetMemoryManager().DetachCurrentThread(); }

    /// Components go before the rest, so that none outlives its game object: one whose clean-up reads its
    /// game object (an audio source looks for its filters) never reads a deleted one.
    static void DeleteAllObjects()
    {
        dynamic_array<Object*> components, others;
        Object::FindObjectsOfClass(Quarn::Component::kClassID, components, false);
        for (Object* component : components)
            Object::DeleteObject(component);
        Object::FindObjectsOfClass(Object::kClassID, others, false);
        for (Object* object : others)
            Object::DeleteObject(object);
    }

    static size_t MapSize() { return GetInstanceIDMap()->size(); }
};
} // namespace ObjectTests
