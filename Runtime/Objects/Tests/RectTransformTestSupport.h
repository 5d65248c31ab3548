// Helpers of the rect transform tests: a started runtime with the rect transform's message handler, a
// listener component (ClassID 222) recording the rect messages its game object receives, a sprite renderer
// stand-in (ClassID 212), and node builders.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Objects/Tests/NativeMessageTestFixture.h"

namespace RectTransformTests
{
using Quarn::GameObject;
using Quarn::Transform;
using Quarn::UI::RectTransform;

/// "<message> <game object name>" per rect message received by a listener, in order.
inline std::vector<std::string>& RectMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

inline void RecordRectMessage(Object* receiver, int32_t messageID, MessageArgument*)
{
    const Quarn::Component* listener = static_cast<Quarn::Component*>(receiver);
    RectMessages().push_back(std::string(GetMessageHandlerTable()->GetMessageName(messageID)) + " " +
                             listener->GetGameObject().GetName());
}

inline bool Near(float a, float b, float epsilon = 1e-4f)
{
    return std::fabs(a - b) <= epsilon;
}

inline bool NearRect(const Rectf& a, const Rectf& b, float epsilon = 1e-4f)
{
    return Near(a.x, b.x, epsilon) && Near(a.y, b.y, epsilon) && Near(a.width, b.width, epsilon) &&
           Near(a.height, b.height, epsilon);
}

inline std::string ToString(const Rectf& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

/// Message table built the way start-up builds it: the rect transform registers its handler, and the
/// listener class 222 records "OnRectTransformDimensionsChange" and "OnRectTransformRemoved".
class RectTransformFixture : public MessageTests::MessageFixture
{
protected:
    static constexpr ClassIDType kListenerClassID = ClassIDOf("CanvasRenderer");
    /// Test stand-in of the sprite renderer, beside which a reset sizes the rect after the sprite.
    static constexpr ClassIDType kSpriteRendererClassID = ClassIDOf("SpriteRenderer");

    void SetUp() override
    {
        MessageFixture::SetUp();
        Object::RegisterClass(kSpriteRendererClassID, 25, "SpriteRenderer", 64,
                              &MessageTests::ProduceTestComponent<kSpriteRendererClassID>, false);
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        RectTransform::InitializeClass();
        AddComponentMessageHandler(kListenerClassID, kOnRectTransformDimensionsChange, &RecordRectMessage, 0);
        AddComponentMessageHandler(kListenerClassID, kOnRectTransformRemoved, &RecordRectMessage, 0);
        FinishMessageHandlerRegistration();
        RectMessages().clear();
    }

    /// A rect transform without game object.
    static RectTransform* NewRect()
    {
        return static_cast<RectTransform*>(
            Object::Produce(RectTransform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    /// An active game object named `name` with a rect transform and a listener.
    static RectTransform* NewNode(const char* name)
    {
        GameObject* gameObject = NewGameObjectWith({RectTransform::kClassID, kListenerClassID});
        gameObject->SetName(name);
        gameObject->Activate();
        return static_cast<RectTransform*>(gameObject->FindTransform());
    }

    /// NewNode under `parent` (local values kept), stretched over the parent with no size difference.
    static RectTransform* NewStretchedChild(const char* name, Transform* parent)
    {
        RectTransform* child = NewNode(name);
        child->SetParent(parent, Quarn::kLocalPositionStays);
        child->SetAnchorMin(Vector2f{0.0f, 0.0f});
        child->SetAnchorMax(Vector2f{1.0f, 1.0f});
        child->SetSizeDelta(Vector2f{0.0f, 0.0f});
        return child;
    }

    static std::vector<std::string> TakeRectMessages()
    {
        std::vector<std::string> taken = RectMessages();
        RectMessages().clear();
        return taken;
    }
};
} // namespace RectTransformTests
