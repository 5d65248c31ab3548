// Helpers of the transform tests: transforms with and without game objects, a recorder of the transform
// messages a test component receives, and a fake scene manager behind the scene-root answers.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformSceneRoots.h"
#include "Runtime/Objects/Tests/NativeMessageTestFixture.h"

namespace TransformTests
{
using Quarn::GameObject;
using Quarn::Transform;

/// One message a test component received: message name, its game object, the integer data (or -1).
struct Received
{
    std::string message;
    Object* gameObject;
    int32_t data;
};

inline std::vector<Received>& ReceivedMessages()
{
    static std::vector<Received> received;
    return received;
}

/// Whether RecordTransformMessage keeps what it receives: a fixture building a large hierarchy whose building's
/// messages it would only clear turns it off meanwhile.
inline bool& RecordingTransformMessages()
{
    static bool recording = true;
    return recording;
}

inline void RecordTransformMessage(Object* receiver, int32_t messageID, MessageArgument* argument)
{
    if (!RecordingTransformMessages())
        return;
    const MessageHandlerTable* table = GetMessageHandlerTable();
    const int32_t data = argument != nullptr && argument->kind == kMessageKindInt ? argument->value.intValue : -1;
    ReceivedMessages().push_back(
        {table->GetMessageName(messageID), &static_cast<Quarn::Component*>(receiver)->GetGameObject(), data});
}

/// A fake scene: a root list head.
struct FakeScene
{
    Quarn::TransformRootLink* roots = nullptr;
};

inline FakeScene*& ActiveScene()
{
    static FakeScene* scene = nullptr;
    return scene;
}

inline FakeScene*& LastLoadedScene()
{
    static FakeScene* scene = nullptr;
    return scene;
}

inline const Quarn::TransformSceneHooks& FakeSceneHooks()
{
    static const Quarn::TransformSceneHooks hooks = {
        []() -> Quarn::SceneHandle { return ActiveScene(); },
        []() -> Quarn::SceneHandle { return LastLoadedScene(); },
        [](Quarn::SceneHandle scene, Transform* transform)
        {
            if (transform->GetSceneRootLink().IsLinked())
                return;
            transform->GetSceneRootLink().InsertAtFront(static_cast<FakeScene*>(scene)->roots);
            transform->SetScene(scene);
        },
    };
    return hooks;
}

/// The transforms in a fake scene's root list, front to back.
inline std::vector<Transform*> RootsOf(const FakeScene& scene)
{
    std::vector<Transform*> roots;
    for (Quarn::TransformRootLink* link = scene.roots; link != nullptr; link = link->next)
        roots.push_back(link->owner);
    return roots;
}

inline bool Near(float a, float b, float epsilon = 1e-4f)
{
    return std::fabs(a - b) <= epsilon;
}

inline bool Near(const Vector3f& a, const Vector3f& b, float epsilon = 1e-4f)
{
    return Near(a.x, b.x, epsilon) && Near(a.y, b.y, epsilon) && Near(a.z, b.z, epsilon);
}

/// Equal as rotations (q and -q are the same rotation).
inline bool NearRotation(const Quaternionf& a, const Quaternionf& b, float epsilon = 1e-4f)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(dot) - 1.0f) <= epsilon;
}

inline std::string ToString(const Vector3f& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

inline Quaternionf AxisAngle(const Vector3f& axis, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f)};
}

/// Started runtime with the code base's Transform, test component class 114 handling the transform messages,
/// and the fake scene manager installed.
class TransformFixture : public MessageTests::MessageFixture
{
protected:
    void SetUp() override
    {
        MessageFixture::SetUp();
        CreateMessageHandlerTable();
        for (const MessageDescriptor* message : {&kOnTransformChanged, &kOnTransformParentChanged,
                                                 &kOnTransformChildrenChanged, &kOnBeforeTransformParentChanged})
            AddComponentMessageHandler(114, *message, &RecordTransformMessage, message->parameterKind);
        FinishMessageHandlerRegistration();
        ActiveScene() = nullptr;
        LastLoadedScene() = nullptr;
        Quarn::SetTransformSceneHooks(&FakeSceneHooks());
        ReceivedMessages().clear();
        RecordingTransformMessages() = true;
    }

    void TearDown() override
    {
        Quarn::SetTransformSceneHooks(nullptr);
        MessageFixture::TearDown();
    }

    /// A transform without game object.
    static Transform* NewTransform()
    {
        return static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    /// A game object with a transform and, when `listens`, a component that receives the transform messages.
    static Transform* NewNode(bool listens = true)
    {
        GameObject* gameObject = NewGameObjectWith(listens ? std::initializer_list<ClassIDType>{4, 114}
                                                           : std::initializer_list<ClassIDType>{4});
        gameObject->Activate();
        return static_cast<Transform*>(gameObject->FindTransform());
    }

    /// The messages received since the last call, then cleared.
    static std::vector<Received> TakeMessages()
    {
        std::vector<Received> taken = std::move(ReceivedMessages());
        ReceivedMessages().clear();
        return taken;
    }
};
} // namespace TransformTests
