// Fixture of the object-model tests that run on script classes: the scripting fixture (managed test images,
// log capture) with a MonoManager in manager slot 5 that loads the engine image, the test scripts and the
// image of these tests, and the native message table built; plus helpers that make game objects and script
// components.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

namespace ScriptedObjectsTests
{
using Quarn::Component;
using Quarn::GameObject;

/// Classes of "ObjectsScripts.dll".
struct ObjectsScriptClasses
{
    ScriptingImagePtr image;
    ScriptingClassPtr lever;        ///< "Puzzle"."Lever" : MonoBehaviour, a script class in a namespace
    ScriptingClassPtr pathFollower; ///< "QuarnEngine"."PathFollower" : Component, no native class has its name
    ScriptingClassPtr gameSettings; ///< "Puzzle"."GameSettings" : ScriptableObject
    ScriptingClassPtr transformScript; ///< "Transform" : MonoBehaviour, a script named like a native class
    /// Static "TagIndex(string) -> int", which hands its argument to TagNameToIndexOrRaise.
    ScriptingClassPtr tagCalls;
};

/// The classes; registered on the first call (main thread, runtime running).
const ObjectsScriptClasses& GetObjectsScriptClasses();

class ScriptedObjectsFixture : public ScriptingTests::ScriptingFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    const ObjectsScriptClasses& Classes() const { return GetObjectsScriptClasses(); }

    /// A new active game object named `name`, with a Transform when asked.
    static GameObject* NewGameObject(const char* name, bool withTransform = true);
    /// Adds a script component of the class through the add-component rules; fails the test when refused.
    static MonoBehaviour* AddScript(GameObject* go, ScriptingClassPtr klass);
    /// The ClassIDs of the component list, in order.
    static std::vector<ClassIDType> ClassIDs(const GameObject& go);
    /// The script class names of the component list, in order ("" for native components).
    static std::vector<std::string> ScriptNames(const GameObject& go);

    MonoManager* manager = nullptr;
};
} // namespace ScriptedObjectsTests
