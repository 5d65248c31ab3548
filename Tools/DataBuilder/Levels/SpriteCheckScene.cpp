#include "Tools/DataBuilder/Levels/SpriteCheckScene.h"

#include <string>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/DataBuilder/Levels/SceneCameras.h"
#include "Tools/DataBuilder/Levels/SceneSprites.h"

namespace
{
/// The tag of the main camera's game object.
constexpr uint16_t kMainCameraTag = 5;
} // namespace

SceneCameraObjects::SceneCameraObjects(CheckCamera)
{
    auto* main = static_cast<Camera*>(MakeCamera("Main Camera"));
    if (main == nullptr)
        return;
    main->SetOrthographic(true);
    main->SetOrthographicSize(SpriteCheckScene::kOrthographicSize);
    main->SetDepth(0.0f);
    main->SetClearFlags(2);
    main->SetBackgroundColor(SpriteCheckScene::kClearColour);
    auto* go = static_cast<Quarn::GameObject*>(m_GameObjects.front());
    go->SetTag(kMainCameraTag);
    static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition(SpriteCheckScene::kCameraPosition);
}

SceneSpriteObjects::SceneSpriteObjects(CheckPair, const GameArtTextures* art) : m_Art(art)
{
    // Tiles of the atlas, each a flat colour inside a two-pixel rim.
    Sprite* crate = Cut("Crate", kAtlas, 32, 32, 32, 32);
    Sprite* ground = Cut("Ground Tile", kAtlas, 192, 0, 32, 32);
    if (!m_Valid)
        return;
    // A quarter unit either side of the camera's line of sight: they overlap in the middle of the screen.
    const Vector3f at = SpriteCheckScene::kCameraPosition;
    AddRenderer(MakeGameObject("Back Sprite", at.x + 0.25f, at.y, 1.0f, nullptr), ground, 0, 0);
    AddRenderer(MakeGameObject("Front Sprite", at.x - 0.25f, at.y, 1.0f, nullptr), crate, 0, 1);

    // The line: three points a unit below the camera's line of sight, 2.4 units long and 0.2 wide.
    Object* go = MakeGameObject("Line", 0.0f, 0.0f, 1.0f, nullptr);
    std::string error;
    auto* line = go != nullptr ? static_cast<LineRenderer*>(AddComponent(static_cast<Quarn::GameObject*>(go),
                                                                          LineRenderer::kClassID, nullptr, &error))
                               : nullptr;
    if (line == nullptr)
    {
        ErrorString("Data builder: cannot add the sprite check's line renderer: " + error);
        m_Valid = false;
        return;
    }
    line->SetMaterialCount(1);
    line->SetMaterial(kDefaultMaterialStandIn, 0);
    line->SetUseWorldSpace(true);
    const Vector3f points[3] = {{at.x - 1.2f, at.y - 1.0f, 0.0f}, {at.x, at.y - 1.0f, 0.0f}, {at.x + 1.2f, at.y - 1.0f, 0.0f}};
    line->SetPositions(points, 3);
    line->SetWidths(0.2f, 0.2f);
    line->SetColors(SpriteCheckScene::kLineColour, SpriteCheckScene::kLineColour);
}
