// Fixture of the binding tests: the scripting fixture with a MonoManager that loads the engine image, the
// test scripts and "BindingsTests.dll", the message table built, a tag manager with one custom tag, and the
// core bindings registered; plus helpers that build small hierarchies and give the managed twins and types.
#pragma once

#include <vector>

#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsTestsClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

namespace BindingTests
{
using Quarn::Component;
using Quarn::GameObject;
using Quarn::Transform;

/// The custom tag the fixture defines.
inline constexpr uint16_t kLeverTag = 20000;

class BindingsFixture : public ScriptingTests::ScriptingFixture
{
public:
    static const BindingsTestsClasses& Classes() { return GetBindingsTestsClasses(); }

    /// A new active game object with a Transform (ClassID 4, or 224 for a rect transform) under `parent`.
    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr,
                                     ClassIDType transformClass = Quarn::Transform::kClassID);
    /// Adds a script component of the class; fails the test when refused.
    static MonoBehaviour* AddScript(GameObject* go, ScriptingClassPtr klass);
    static Transform& TransformOf(const GameObject* go);
    /// The managed twin of a native object (a script component's instance).
    static ScriptingObjectPtr Twin(::Object* object);
    /// The System.Type object of a managed class.
    static ScriptingObjectPtr TypeOf(ScriptingClassPtr klass);
protected:
    void SetUp() override;
    void TearDown() override;

    /// A twin whose native object was destroyed: of a game object, or of its transform.
    ScriptingObjectPtr DestroyedGameObjectTwin();
    ScriptingObjectPtr DestroyedTransformTwin();
    /// The elements of a managed array of references.
    static std::vector<ScriptingObjectPtr> Elements(ScriptingArrayPtr array);
    static std::vector<ScriptingObjectPtr> Twins(const std::vector<::Object*>& objects);

    MonoManager* manager = nullptr;
    TagManager* tags = nullptr;
};
} // namespace BindingTests
