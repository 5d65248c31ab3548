// The game probe: the scene it wakes in (each scene load brings a new probe; the physics step it is told to set), in its first frame how many camera
// shakes show their test button, how many achievement panels are shown, how many progress shortcuts there
// are and, where there are bomb throwers, how many show their debug button; in frame 21 the opacity the
// screen fader drew frame 20 with, then every 60 frames the player's position and ground contact as the
// game's controller sees them, where the main camera is and the speeds the player's animator holds, with the
// sprite the player's sprite child draws; in level 0 the hero's world x in every frame from 130 to 185; the
// frame in which that child first draws each of the character's sprites; the frame in which the player's first
// jump starts (its jump sound with it); each landing of the player, the ground it lands on and when he nears its right end; in the last level, its puzzles' state, its camera shakes as they start, its bomb's throw and
// explosion, each rebuild of its reset room and each change its cutscene makes; in the menu, its statistics;
// every 60 frames too, each particle system that plays or holds particles with its particle count.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Classes/Tests/PlayerChecks/TextProbe.h"
#include "Game/GameData.h"
#include "Game/Player/PlayerData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Queries/OverlapQueries2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace PlayerChecks
{
namespace gameprobe
{
/// The sprite the player's sprite child draws now, null without one; `localY` gets the child's local y.
const Sprite* DrawnSprite(QuarnEngine::GameObject* player, float* localY = nullptr)
{
    QuarnEngine::Transform* child = player->get_transform()->Find(tollan::NewString(Game::Data::kAnimatedChildName)).Get();
    if (child == nullptr)
        return nullptr;
    if (localY != nullptr)
        *localY = child->get_localPosition().y;
    auto renderer = QuarnEngine::GetComponentOf<QuarnEngine::SpriteRenderer>(child->get_gameObject());
    const ::SpriteRenderer* native = GetNativeOrNull<::SpriteRenderer>(reinterpret_cast<ScriptingObjectPtr>(renderer.Get()));
    return native != nullptr ? static_cast<const Sprite*>(native->GetSprite()) : nullptr;
}

/// Every particle system that plays or holds particles, by its game object's name, with its particle count.
void LogParticles()
{
    dynamic_array<Object*> systems(kMemTempAlloc);
    Object::FindObjectsOfClass(::ParticleSystem::kClassID, systems, false);
    char line[160];
    for (Object* object : systems)
    {
        auto* system = static_cast<::ParticleSystem*>(object);
        if (!system->IsPlaying() && system->GetParticleCount() == 0)
            continue;
        std::snprintf(line, sizeof line, "particles %s %d", system->GetName(), int(system->GetParticleCount()));
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
}
} // namespace gameprobe

void GameProbe::NoteDrawnSprite(tollan::Ref<QuarnEngine::GameObject> player, int32_t frame)
{
    // The character's sprites are named "character <frame of the sheet>".
    float localY = 0.0f;
    const Sprite* sprite = gameprobe::DrawnSprite(player.Get(), &localY);
    constexpr char kPrefix[] = "character ";
    if (sprite == nullptr || std::strncmp(sprite->GetName(), kPrefix, sizeof kPrefix - 1) != 0)
        return;
    const int index = std::atoi(sprite->GetName() + sizeof kPrefix - 1);
    if (index < 0 || index >= 31 || (spritesSeen & (1 << index)) != 0)
        return;
    spritesSeen |= 1 << index;
    char line[120];
    std::snprintf(line, sizeof line, "game probe: frame %d first draws %s at local y %.2f", int(frame), sprite->GetName(),
                  double(localY));
    QuarnEngine::Debug::Log(tollan::NewString(line));
}

namespace gameprobe
{
/// The collider the ground check stands on, passing over triggers on the ground layers (checkpoints, zones); null
/// without one.
const ::Collider2D* SolidGroundAt(float x, float y, float radius, int32_t layers)
{
    dynamic_array<::Collider2D*> found(kMemTempAlloc);
    OverlapCircleQuery2D query(Vector2f{x, y}, radius, layers, NormalizeDepthRange(-INFINITY, INFINITY), found);
    query.RunQuery();
    for (const ::Collider2D* collider : found)
        if (collider != nullptr && !collider->GetIsTrigger() && collider->GetGameObjectPtr() != nullptr)
            return collider;
    return nullptr;
}

/// The scene's first object of the game class `Class`, or null.
template <class Class>
Class* FindFirst()
{
    tollan::Array* found =
        QuarnEngine::Object::FindObjectsOfType(tollan::GetTypeObject(tollan::GetClassType(Class::ManagedClass()))).Get();
    return tollan::GetArrayLength(found) > 0 ? static_cast<Class**>(tollan::GetArrayData(found))[0] : nullptr;
}

/// In a scene with the rotating-tile board: in the first frame each tile's orientation in the board's order
/// ("game probe: tiles 2 4 ..."), and with each position line how many stand upright, the tile the cursor
/// is on and whether the board is solved; with the dial grid, the dials' positions, the row they pick and the item its cursor is on; with the drum
/// lock, its drums' and knobs' positions and the item its cursor is on; with a breakable wall, its hits left.
void LogPuzzles(int32_t frame)
{
    char line[160];
    if (Game::TilePuzzleBoard* board = FindFirst<Game::TilePuzzleBoard>())
    {
        std::string states;
        int32_t upright = 0;
        tollan::Array* tiles = board->tiles.Get();
        const int64_t count = tiles != nullptr ? int64_t(tollan::GetArrayLength(tiles)) : 0;
        for (int64_t i = 0; i < count; ++i)
        {
            QuarnEngine::GameObject* tile = static_cast<QuarnEngine::GameObject**>(tollan::GetArrayData(tiles))[i];
            auto turning = tile != nullptr ? QuarnEngine::GetComponentOf<Game::RotatingTile>(tile) : nullptr;
            const int32_t state = turning != nullptr ? turning->state : 0;
            states += " " + std::to_string(state);
            upright += state == 1 ? 1 : 0;
        }
        if (frame == 1)
            QuarnEngine::Debug::Log(tollan::NewString(("game probe: tiles" + states).c_str()));
        else
        {
            Game::TileCursor* cursor = FindFirst<Game::TileCursor>();
            std::snprintf(line, sizeof line, "game probe: %d tiles upright, cursor on %d, board solved %d",
                          int(upright), cursor != nullptr ? int(cursor->index) : 0, int(board->solved));
            QuarnEngine::Debug::Log(tollan::NewString(line));
        }
    }
    if (Game::DialGridDisplay* grid = FindFirst<Game::DialGridDisplay>(); grid != nullptr && frame != 1)
    {
        const int32_t a = grid->dialA != nullptr ? grid->dialA->state : 0;
        const int32_t b = grid->dialB != nullptr ? grid->dialB->state : 0;
        Game::GridCursor* cursor = FindFirst<Game::GridCursor>();
        std::snprintf(line, sizeof line, "game probe: dials %d %d row %d solved %d, cursor on %d", int(a), int(b),
                      int(grid->row), int(grid->solved), cursor != nullptr ? int(cursor->index) : 0);
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
    if (Game::DrumCombinationLock* lock = FindFirst<Game::DrumCombinationLock>(); lock != nullptr && frame != 1)
    {
        Game::PanelCursor* cursor = FindFirst<Game::PanelCursor>();
        std::snprintf(line, sizeof line, "game probe: drums %d %d %d knobs %d %d solved %d, cursor on %d",
                      int(lock->drumA), int(lock->drumB), int(lock->drumC), int(lock->knobAPosition),
                      int(lock->knobBPosition), int(lock->solved), cursor != nullptr ? int(cursor->index) : 0);
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
    if (Game::Breakable* wall = FindFirst<Game::Breakable>(); wall != nullptr && frame != 1)
    {
        std::snprintf(line, sizeof line, "game probe: wall hits left %d", int(wall->hitsLeft));
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
}

/// In a scene with the statistics screen, in the first frame (after its start): the texts of its two labels,
/// how many of its nine statistics objects are active, where its three placed pictures stand and whether the
/// sign it hides is active ("game probe: statistics deaths "..." collectibles "...", ...").
void LogSummary()
{
    Game::LevelProgress* progress = FindFirst<Game::LevelProgress>();
    if (progress == nullptr || !progress->showSummary)
        return;
    const auto text = [](QuarnEngine::Text* label) {
        return label != nullptr ? tollan::StringToUTF8(label->get_text()) : std::string("(none)");
    };
    int32_t shown = 0;
    for (tollan::Ref<QuarnEngine::GameObject> stat : {progress->stat1, progress->stat2, progress->stat3, progress->stat4, progress->stat5,
                                          progress->stat6, progress->stat7, progress->stat8, progress->stat9})
        shown += stat != nullptr && stat->get_activeSelf() ? 1 : 0;
    const auto at = [](QuarnEngine::Transform* placed) {
        const QuarnEngine::Vector3 p = placed != nullptr ? placed->get_position() : QuarnEngine::Vector3{};
        char where[48];
        std::snprintf(where, sizeof where, "(%.2f, %.2f)", double(p.x), double(p.y));
        return std::string(where);
    };
    const bool sign = progress->hideWhenComplete != nullptr && progress->hideWhenComplete->get_activeSelf();
    const std::string line = "game probe: statistics deaths \"" + text(progress->deathsText.Get()) + "\" collectibles \"" +
                             text(progress->collectiblesText.Get()) + "\", " + std::to_string(shown) + " of 9 shown, placed " +
                             at(progress->placedA.Get()) + " " + at(progress->placedB.Get()) + " " + at(progress->placedC.Get()) +
                             ", sign " + (sign ? "shown" : "hidden") + ", levels unlocked now " +
                             std::to_string(progress->unlockedNow);
    QuarnEngine::Debug::Log(tollan::NewString(line.c_str()));
}
} // namespace gameprobe

void GameProbe::NoteHazards(tollan::Ref<QuarnEngine::GameObject> player, int32_t frame)
{
    // Only in the level with the hazards past the wall.
    if (gameprobe::FindFirst<Game::StompTrap>() == nullptr)
        return;
    char line[160];
    const float playerX = player != nullptr ? player->get_transform()->get_position().x : 0.0f;
    // A shake starts when the main camera's shake time rises.
    if (QuarnEngine::GameObject* cameraObject = QuarnEngine::GameObject::Find(tollan::NewString(Game::Data::kMainCameraName)).Get())
        if (auto shake = QuarnEngine::GetComponentOf<Game::CameraShake>(cameraObject))
        {
            if (shake->duration > shakeLeft + 0.001f)
            {
                std::snprintf(line, sizeof line, "game probe: frame %d shake for %.2f by %.2f, player x %.1f", int(frame),
                              double(shake->duration), double(shake->amount), double(playerX));
                QuarnEngine::Debug::Log(tollan::NewString(line));
            }
            shakeLeft = shake->duration;
        }
    // The bomb on its ledge is the thrower's model; a second one is thrown, and explodes once its picture is off.
    tollan::Array* bombs = QuarnEngine::Object::FindObjectsOfType(
        tollan::GetTypeObject(tollan::GetClassType(Game::TimedBomb::ManagedClass()))).Get();
    const int64_t count = tollan::GetArrayLength(bombs);
    for (int64_t i = 0; i < count; ++i)
    {
        Game::TimedBomb* bomb = static_cast<Game::TimedBomb**>(tollan::GetArrayData(bombs))[i];
        const QuarnEngine::Vector3 at = bomb->get_transform()->get_position();
        if (at.y < -20.0f)
            continue;
        auto picture = QuarnEngine::GetComponentOf<QuarnEngine::SpriteRenderer>(bomb);
        const ::SpriteRenderer* native = GetNativeOrNull<::SpriteRenderer>(reinterpret_cast<ScriptingObjectPtr>(picture.Get()));
        const int32_t stage = native != nullptr && !native->GetEnabled() ? 2 : 1;
        if (stage <= bombStage)
            continue;
        bombStage = stage;
        std::snprintf(line, sizeof line, "game probe: frame %d bomb %s at x %.1f y %.1f, fuse %.1f", int(frame),
                      stage == 1 ? "thrown" : "explodes", double(at.x), double(at.y), double(bomb->fuse));
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
}

void GameProbe::NoteRoomsAhead(int32_t frame)
{
    char line[200];
    // A rebuild makes a new first piece; the probe notes where it stands, and where the last one was taken.
    if (gameprobe::FindFirst<Game::PuzzleResetter>() != nullptr)
    {
        QuarnEngine::GameObject* piece = QuarnEngine::GameObject::Find(tollan::NewString(Game::Data::kResetPieceNames[0])).Get();
        if (piece != nullptr && piece != firstPiece)
        {
            const QuarnEngine::Vector3 at = piece->get_transform()->get_position();
            const float lastX = firstPieceX;
            std::snprintf(line, sizeof line, "game probe: frame %d piece 1 rebuilt at x %.1f y %.1f under %s, the last at x %.1f",
                          int(frame), double(at.x), double(at.y),
                          tollan::StringToUTF8(piece->get_transform()->get_parent()->get_name()).c_str(), double(lastX));
            QuarnEngine::Debug::Log(tollan::NewString(line));
            firstPiece = piece;
        }
        if (piece != nullptr)
            firstPieceX = piece->get_transform()->get_position().x;
    }
    // The cutscene's steps: the player's controller, the camera's target and size, the fade and the actor.
    Game::CutsceneDirector* director = gameprobe::FindFirst<Game::CutsceneDirector>();
    if (director == nullptr)
        return;
    Game::KitCharacterController* controller = director->player.Get();
    QuarnEngine::Transform* target = director->followScript != nullptr ? (director->followScript->target).Get() : nullptr;
    QuarnEngine::Camera* camera = QuarnEngine::Camera::get_main().Get();
    const QuarnEngine::Vector3 actor = director->actor != nullptr ? director->actor->get_position() : QuarnEngine::Vector3{};
    std::snprintf(line, sizeof line, "player enabled %d, camera on %s to size %.0f, fading %d, actor at x %.1f y %.1f, sign %d",
                  controller != nullptr ? int(controller->get_enabled()) : -1,
                  target != nullptr ? tollan::StringToUTF8(target->get_name()).c_str() : "nothing",
                  camera != nullptr ? double(camera->get_orthographicSize() + 0.25f) : 0.0,
                  director->fader != nullptr ? int(director->fader->direction) : 0, double(actor.x), double(actor.y),
                  director->show5 != nullptr ? int(director->show5->get_activeSelf()) : -1);
    const std::string state = line;
    if (cutsceneState != nullptr && tollan::StringToUTF8(cutsceneState) == state)
        return;
    cutsceneState = tollan::NewString(line);
    std::snprintf(line, sizeof line, "game probe: frame %d cutscene: %s", int(frame), state.c_str());
    QuarnEngine::Debug::Log(tollan::NewString(line));
}

void GameProbe::Start()
{
    const std::string name = tollan::StringToUTF8(QuarnEngine::SceneManager::GetActiveScene().get_name());
    QuarnEngine::Debug::Log(tollan::NewString(("game probe: scene " + name + " loaded").c_str()));
    // QUARN_PROBE_FIXED_STEP (seconds, 0.001 to 0.1) replaces the physics step, so that a run can show that its
    // input does not hang on the frames the step puts events in.
    if (const char* step = std::getenv("QUARN_PROBE_FIXED_STEP"))
    {
        char* end = nullptr;
        const double seconds = std::strtod(step, &end);
        TimeManager* time = GetTimeManager();
        if (end != step && *end == '\0' && seconds >= 0.001 && seconds <= 0.1 && time != nullptr)
        {
            time->SetFixedTimestep(float(seconds));
            char line[80];
            std::snprintf(line, sizeof line, "game probe: fixed step %.4f", seconds);
            QuarnEngine::Debug::Log(tollan::NewString(line));
        }
        else
            QuarnEngine::Debug::LogError(tollan::NewString("game probe: QUARN_PROBE_FIXED_STEP is not a step from 0.001 to 0.1"));
    }
}

void GameProbe::Update()
{
    const int32_t frame = QuarnEngine::Time::get_frameCount();
    LogTextBlocks(frame);
    if (frame == 1)
    {
        // The shake's test button is a developer's aid: no level of the game may show it.
        tollan::Array* shakes = QuarnEngine::Object::FindObjectsOfType(
            tollan::GetTypeObject(tollan::GetClassType(Game::CameraShake::ManagedClass()))).Get();
        int32_t shown = 0;
        const int64_t count = tollan::GetArrayLength(shakes);
        for (int64_t i = 0; i < count; ++i)
            shown += static_cast<Game::CameraShake**>(tollan::GetArrayData(shakes))[i]->showTestButton ? 1 : 0;
        char line[120];
        std::snprintf(line, sizeof line, "game probe: %d camera shakes, %d with the test button", int(count), int(shown));
        QuarnEngine::Debug::Log(tollan::NewString(line));
        // So are the achievements panel (shown only when a scene asks) and the progress shortcuts.
        tollan::Array* panels = QuarnEngine::Object::FindObjectsOfType(
            tollan::GetTypeObject(tollan::GetClassType(Game::AchievementDebugPanel::ManagedClass()))).Get();
        int32_t panelsShown = 0;
        for (int64_t i = 0; i < int64_t(tollan::GetArrayLength(panels)); ++i)
            panelsShown += static_cast<Game::AchievementDebugPanel**>(tollan::GetArrayData(panels))[i]->showPanel ? 1 : 0;
        tollan::Array* shortcuts = QuarnEngine::Object::FindObjectsOfType(
            tollan::GetTypeObject(tollan::GetClassType(Game::ProgressShortcuts::ManagedClass()))).Get();
        std::snprintf(line, sizeof line, "game probe: %d achievement panels shown, %d progress shortcuts", int(panelsShown),
                      int(tollan::GetArrayLength(shortcuts)));
        QuarnEngine::Debug::Log(tollan::NewString(line));
        // And the bomb thrower's debug button.
        tollan::Array* throwers = QuarnEngine::Object::FindObjectsOfType(
            tollan::GetTypeObject(tollan::GetClassType(Game::BombThrower::ManagedClass()))).Get();
        int32_t buttons = 0;
        for (int64_t i = 0; i < int64_t(tollan::GetArrayLength(throwers)); ++i)
            buttons += static_cast<Game::BombThrower**>(tollan::GetArrayData(throwers))[i]->showDebugButton ? 1 : 0;
        std::snprintf(line, sizeof line, "game probe: %d bomb throwers, %d with the debug button",
                      int(tollan::GetArrayLength(throwers)), int(buttons));
        if (tollan::GetArrayLength(throwers) > 0)
            QuarnEngine::Debug::Log(tollan::NewString(line));
        gameprobe::LogPuzzles(frame);
        gameprobe::LogSummary();
    }
    // The fader advances in the repaint, after the behaviours' Update: its opacity now is the one it drew the
    // last frame with.
    if (frame == 21)
        if (QuarnEngine::GameObject* faderObject = (QuarnEngine::GameObject::Find(tollan::NewString("Screen Fader"))).Get())
            if (auto fader = QuarnEngine::GetComponentOf<Game::ScreenFader>(faderObject))
            {
                char line[80];
                std::snprintf(line, sizeof line, "game probe: frame 20 faded at alpha %.4f", double(fader->alpha));
                QuarnEngine::Debug::Log(tollan::NewString(line));
            }
    QuarnEngine::GameObject* player = (QuarnEngine::GameObject::Find(tollan::NewString("Player"))).Get();
    if (player != nullptr)
        NoteDrawnSprite(player, frame);
    NoteHazards(player, frame);
    NoteRoomsAhead(frame);
    // The first jump of the run: the controller spends its jump readiness in the frame it jumps.
    static int jumpWatch = 0; // 0 until the controller is ready, 1 while it stays ready, 2 once it jumped
    auto jumper = player != nullptr ? QuarnEngine::GetComponentOf<Game::KitCharacterController>(player) : nullptr;
    if (jumper != nullptr && jumpWatch == 0 && jumper->jumpReady)
        jumpWatch = 1;
    else if (jumper != nullptr && jumpWatch == 1 && !jumper->jumpReady)
    {
        jumpWatch = 2;
        char line[64];
        std::snprintf(line, sizeof line, "game probe: frame %d the first jump starts", int(frame));
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
    // Each landing of the player, with the ground it lands on (in the first frame of the landing in which the
    // ground check finds solid ground, not only a trigger), and the frame in which he comes within 0.6 of that
    // ground's right end (the ground he stands on at the start counts as landed on): input scripts wait for
    // these.
    static bool wasGrounded = false;
    static bool groundPending = false;
    static bool nearEndLogged = true;
    static float groundEnd = 0.0f;
    static std::string groundName;
    if (jumper != nullptr)
    {
        char line[160];
        if (!jumper->grounded)
            groundPending = false;
        else if (!wasGrounded)
            groundPending = true;
        QuarnEngine::Transform* check = jumper->groundCheck.Get();
        if (groundPending && QuarnEngine::Object::op_Implicit(check))
        {
            const QuarnEngine::Vector3 at = check->get_position();
            if (const ::Collider2D* ground = gameprobe::SolidGroundAt(at.x, at.y, jumper->groundCheckRadius,
                                                                      jumper->groundLayers.get_value()))
            {
                groundPending = false;
                groundName = ground->GetGameObject().GetName();
                groundEnd = ground->GetBounds().GetMax().x;
                nearEndLogged = false;
                if (frame > 1)
                {
                    std::snprintf(line, sizeof line, "game probe: frame %d player lands on %.60s", int(frame),
                                  groundName.c_str());
                    QuarnEngine::Debug::Log(tollan::NewString(line));
                }
            }
        }
        if (jumper->grounded && !groundPending && !nearEndLogged &&
            player->get_transform()->get_position().x >= groundEnd - 0.6f)
        {
            nearEndLogged = true;
            std::snprintf(line, sizeof line, "game probe: frame %d player near the right end of %.60s", int(frame),
                          groundName.c_str());
            QuarnEngine::Debug::Log(tollan::NewString(line));
        }
        wasGrounded = jumper->grounded;
    }
    // In level 0, the hero's world x every frame of its first run (the walk input runs right from frame 120
    // and jumps at 190), as the camera that follows it sees it.
    if (player != nullptr && frame >= 130 && frame <= 185 &&
        tollan::StringToUTF8(QuarnEngine::SceneManager::GetActiveScene().get_name()) == "Level0")
    {
        char line[80];
        std::snprintf(line, sizeof line, "game probe: frame %d hero x %.5f", int(frame),
                      double(player->get_transform()->get_position().x));
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
    if (frame % 60 != 0)
        return;
    gameprobe::LogPuzzles(frame);
    gameprobe::LogParticles();
    if (player == nullptr)
    {
        QuarnEngine::Debug::Log(tollan::NewString("game probe: no player"));
        return;
    }
    const QuarnEngine::Vector3 at = player->get_transform()->get_position();
    auto controller = QuarnEngine::GetComponentOf<Game::KitCharacterController>(player);
    char line[120];
    std::snprintf(line, sizeof line, "player x %.2f y %.2f grounded %d", double(at.x), double(at.y),
                  controller != nullptr ? int(controller->grounded) : -1);
    QuarnEngine::Debug::Log(tollan::NewString(line));
    if (const Sprite* drawn = gameprobe::DrawnSprite(player))
    {
        std::snprintf(line, sizeof line, "player draws %s", drawn->GetName());
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
    if (QuarnEngine::Camera* camera = QuarnEngine::Camera::get_main().Get())
    {
        const QuarnEngine::Vector3 view = camera->get_transform()->get_position();
        std::snprintf(line, sizeof line, "camera x %.2f y %.2f", double(view.x), double(view.y));
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
    // The speeds the controller gave the character's animator, as the animator reads them back.
    QuarnEngine::Animator* animator = controller != nullptr ? (controller->animator).Get() : nullptr;
    if (QuarnEngine::Object::op_Implicit(animator))
    {
        std::snprintf(line, sizeof line, "animator speed %.2f vertical %.2f",
                      double(animator->GetFloat(tollan::NewString(Game::Data::kAnimatorSpeed))),
                      double(animator->GetFloat(tollan::NewString(Game::Data::kAnimatorVerticalSpeed))));
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
}
} // namespace PlayerChecks
