/*
 * Lays out a grid display, two dials and a row of pins through the level builder, with art and
 * click sound optional. The camera is made first, then the grid and its dials, which are wired to
 * each other, and last the pins, handed to the grid as one list. The same possibly null sprite
 * cutter is passed down to each renderer, so the objects and behaviours requested are the same
 * with or without art. The level is finished before its validity is read.
 */
#include "Tools/DataBuilder/Levels/DialGridScene.h"

#include <string>
#include <vector>

#include "Game/GameData.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// The pins stand 0.3 apart in a row centred on x = 0, at y = -1.
constexpr float kDialGridPinSpacing = 0.3f;

void DialGridRenderer(LevelBuilder& level, LevelSprites* sprites, Object* gameObject, Sprite* sprite, int16_t order)
{
    // Without a cutter, `sprite` and `order` go unused.
    if (sprites != nullptr)
        sprites->AddRenderer(gameObject, sprite, order);
    else
        level.AddComponent(gameObject, SpriteRenderer::kClassID);
}

/// One dial at x with its click, stepping the grid.
MonoBehaviour* AddDialGridDial(LevelBuilder& level, const char* name, float x, Object* click, LevelSprites* sprites,
                               Sprite* art)
{
    Object* dialObject = level.MakeObject(name, x, 1.0f);
    level.Scale(dialObject, 0.8f, 0.8f);
    DialGridRenderer(level, sprites, dialObject, art, 1);
    level.AddQuietSource(dialObject, static_cast<AudioClip*>(click));
    return level.AddBehaviour(dialObject, "GridDial");
}
} // namespace

bool BuildDialGridScene(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    namespace Data = Game::Data;
    Sprite* dialArt = sprites != nullptr ? sprites->Cut("Dial Grid Dial", 0, 32, 32, 32, 32) : nullptr;
    Sprite* pinArt = sprites != nullptr ? sprites->Cut("Dial Grid Pin", 0, 192, 0, 32, 32) : nullptr;
    Object* click = audio != nullptr ? audio->Find("Coin") : nullptr;

    Object* cameraObject = level.MakeObject(Data::kMainCameraName, 0.0f, 0.0f, nullptr, 0, -10.0f);
    static_cast<Quarn::GameObject*>(cameraObject)->SetTag(Quarn::kMainCameraTag);
    if (auto* camera = static_cast<Camera*>(level.AddComponent(cameraObject, Camera::kClassID)))
    {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(3.0f);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBA{0.16f, 0.14f, 0.22f, 1.0f});
    }

    Object* gridObject = level.MakeObject("Dial Grid", 0.0f, 0.0f);
    MonoBehaviour* grid = level.AddBehaviour(gridObject, "DialGridDisplay");
    MonoBehaviour* dialA = AddDialGridDial(level, "Dial A", -1.0f, click, sprites, dialArt);
    MonoBehaviour* dialB = AddDialGridDial(level, "Dial B", 1.0f, click, sprites, dialArt);
    // The dials and the grid refer to each other, so all three behaviours have to be made before
    // any of these fields can be set.
    SetField(level, dialA, LEVEL_FIELD(GridDial, grid), grid);
    SetField(level, dialB, LEVEL_FIELD(GridDial, grid), grid);
    SetField(level, grid, LEVEL_FIELD(DialGridDisplay, dialA), dialA);
    SetField(level, grid, LEVEL_FIELD(DialGridDisplay, dialB), dialB);

    // The pins in a row; every odd one hangs mirrored below the row's line and shifts down.
    std::vector<Object*> pins;
    for (int i = 0; i < DialGridScene::kPins; ++i)
    {
        // Half of kPins - 1 is the row's middle index: with 18 pins it is 8.5, so pin 0 stands at
        // (0 - 8.5) * 0.3 = -2.55 and pin 17 at 2.55.
        const float x = (float(i) - float(DialGridScene::kPins - 1) / 2.0f) * kDialGridPinSpacing;
        Object* pinObject = level.MakeObject(("Pin " + std::to_string(i)).c_str(), x, i % 2 == 0 ? -1.0f : -1.3f);
        level.Scale(pinObject, 0.25f, i % 2 == 0 ? 0.25f : -0.25f);
        DialGridRenderer(level, sprites, pinObject, pinArt, 2);
        MonoBehaviour* pin = level.AddBehaviour(pinObject, "GridPin");
        SetField(level, pin, LEVEL_FIELD(GridPin, speed), 8.0f);
        // The list holds the GridPin behaviours, not their game objects, in the order of the pins'
        // names.
        pins.push_back(pin);
    }
    // Stored once, after the loop has filled the list.
    SetField(level, grid, LEVEL_FIELD(DialGridDisplay, pins), pins);
    level.Finish();
    // The cutter keeps its own validity, so a failed cut fails the build even when the level is
    // valid.
    return level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
