// The fixture of the engine-object tests: the object model with the native classes registered, the managed
// runtime with the core bindings and "QuarnEngine.dll", and a class source over that image so that native
// objects get handles of the image's classes.
#pragma once

#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

class MonoManager;
class TagManager;

struct ScriptingClassSource;

namespace EngineApiTests
{
class ObjectApiFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    MonoManager* m_Manager = nullptr;
    TagManager* m_Tags = nullptr;
    bool m_AttachedThread = false; ///< this fixture attached the thread and detaches it
    const ScriptingClassSource* m_PreviousClassSource = nullptr; ///< put back when the test ends

    /// The handle of a native object, of its class's managed class.
    template <class T>
    static T* Handle(::Object* object)
    {
        return static_cast<T*>(GetOrCreateScriptingWrapper(object));
    }
};
} // namespace EngineApiTests
