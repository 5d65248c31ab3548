/*
 * Builds the camera half of a level: an orthographic camera object, an optional switch of how it
 * clears, and the follow behaviour that tracks the player. AddLevelCamera comes first, since the
 * other two work on the object it returns. ClearLevelCameraToSky must run after it, because it
 * replaces the clear flags set there.
 */
#include "Tools/DataBuilder/Levels/LevelCamera.h"

#include "Game/GameData.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

namespace
{
/// The follow's smoothing time, in seconds.
constexpr float kLevelFollowSmoothTime = 0.3f;
} // namespace

Object* AddLevelCamera(LevelBuilder& level, float size, ColorRGBA sky)
{
    Object* cameraObject = level.MakeObject(Game::Data::kMainCameraName, 0.0f, 0.0f, nullptr, 0, -10.0f);
    if (cameraObject == nullptr)
        return nullptr;
    static_cast<Quarn::GameObject*>(cameraObject)->SetTag(Quarn::kMainCameraTag);
    // The object is returned even when the Camera component is refused, so a non-null result does
    // not prove that a camera is on it.
    if (auto* camera = static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID)))
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(size);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(sky);
    }
    return cameraObject;
}

void ClearLevelCameraToSky(Object* cameraObject)
{
    auto* gameObject = static_cast<Quarn::GameObject*>(cameraObject);
    // A null object or one without a Camera is left alone; only the clear flags change, so the
    // background colour set earlier stays.
    if (auto* camera = gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponentOfExactClass(Camera::kClassID))
                                             : nullptr)
        camera->SetClearFlags(1);
}

MonoBehaviour* AddLevelCameraFollow(LevelBuilder& level, Object* camera, Object* player, const LevelCameraBounds& bounds)
{
    MonoBehaviour* follow = level.AddBehaviour(camera, "CameraFollow");
    SetField(level, follow, LEVEL_FIELD(CameraFollow, target), LevelBuilder::TransformOf(player));
    SetField(level, follow, LEVEL_FIELD(CameraFollow, smoothTime), kLevelFollowSmoothTime);
    SetField(level, follow, LEVEL_FIELD(CameraFollow, lookAheadFactor), kLevelLookAheadFactor);
    SetField(level, follow, LEVEL_FIELD(CameraFollow, lookAheadMoveThreshold), kLevelLookAheadMoveThreshold);
    // With the default bounds, minX and maxX are both 0 and y runs from 0 to 2, so the camera's
    // centre can move only vertically.
    SetField(level, follow, LEVEL_FIELD(CameraFollow, minX), bounds.minX);
    SetField(level, follow, LEVEL_FIELD(CameraFollow, maxX), bounds.maxX);
    SetField(level, follow, LEVEL_FIELD(CameraFollow, minY), bounds.minY);
    SetField(level, follow, LEVEL_FIELD(CameraFollow, maxY), bounds.maxY);
    return follow;
}
