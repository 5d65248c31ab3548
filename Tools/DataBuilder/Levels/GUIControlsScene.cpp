/*
 * Makes a tagged orthographic camera with a fixed clear colour, finishes the level and reports
 * whether both the level and the camera came out.
 */
#include "Tools/DataBuilder/Levels/GUIControlsScene.h"

#include "Game/GameData.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

bool BuildGUIControlsScene(LevelBuilder& level)
{
    using namespace GUIControlsScene;
    Object* cameraObject = level.MakeObject(Game::Data::kMainCameraName, 0.0f, 0.0f, nullptr, 0, -10.0f);
    static_cast<Quarn::GameObject*>(cameraObject)->SetTag(Quarn::kMainCameraTag);
    // Declared outside the check because the result at the end tests it again: a null camera skips
    // the settings, yet the level is still finished before false is returned.
    auto* camera = static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID));
    if (camera != nullptr)
    {
        camera->SetOrthographic(true);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBA{kClearColour[0], kClearColour[1], kClearColour[2], 1.0f});
    }
    level.Finish();
    return level.IsValid() && camera != nullptr;
}
