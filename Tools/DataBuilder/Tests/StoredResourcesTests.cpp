// The game objects a level stores as resources: the game's bundle is written in a child with the managed
// runtime up, and another child starts over it, loads level 3's scene and follows its resetter's piece
// references: each leads to a whole game object of the resources file, not of the scene.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Game/Game.h"
#include "Game/GameImage.h"
#include "Runtime/Loading/GameManagerLoading.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/ShellGlue/ManagedRuntimeStart.h"
#include "ScriptingAPI/QuarnEngineImage.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

namespace storedresources
{
/// Level 3's scene: the boot scene, the level select and levels 0 to 2 come before it.
constexpr const char* kLevel3Scene = "level5";

bool StartEngine()
{
    InstallPlayerDrivers();
    SetInternalCallDriver([] {
        RegisterCoreBindings();
        RegisterEngineApiImage();
        RegisterGameImage();
    });
    PlayerInitRuntime();
    if (!StartManagedRuntime(""))
        return false;
    // A runtime an earlier test of this process left running (the child is forked) never ran the driver
    // above: the game's image is registered here too, once.
    RegisterGameImage();
    return true;
}

[[noreturn]] void WriteGameBundle(const std::string& bundle)
{
    if (!StartEngine())
        _exit(2);
    InitializeEngineNoGraphics();
    PlayerBundleOptions options;
    options.gameLevel = true;
    const bool written = WritePlayerBundle(bundle.c_str(), options);
    CleanupEngine();
    StopManagedRuntime();
    PlayerCleanupRuntime();
    _exit(written ? 0 : 1);
}

/// Where a reference leads: "<file> <name> <components>" with a letter per SpriteRenderer, Rigidbody2D and
/// BoxCollider2D found.
std::string Describe(PersistentManager& persistent, QuarnEngine::GameObject* managed)
{
    if (managed == nullptr)
        return "null";
    const InstanceID id = managed->GetInstanceID();
    FileObjectKey key;
    if (!persistent.InstanceIDToFileObjectKey(id, key))
        return "not stored";
    std::string text = persistent.GetPathName(key.serializedFileIndex);
    auto* go = dynamic_cast<Quarn::GameObject*>(Object::IDToPointer(id));
    if (go == nullptr)
        return text + " not a game object";
    text += std::string(" ") + go->GetName() + " ";
    text += go->FindComponentDerivedFrom(SpriteRenderer::kClassID) != nullptr ? "S" : "-";
    text += go->FindComponentDerivedFrom(Rigidbody2D::kClassID) != nullptr ? "R" : "-";
    text += go->FindComponentDerivedFrom(BoxCollider2D::kClassID) != nullptr ? "B" : "-";
    return text;
}

/// Starts over the bundle, loads level 3's objects up to its resetter and its bomb thrower and writes where
/// the resetter's pieces and the thrower's bomb lead to `fd`, one line each.
[[noreturn]] void FollowResetter(const std::string& bundle, int fd)
{
    alarm(120);
    std::string report;
    const std::string data = bundle + "/Data";
    if (!StartEngine() || !PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str()))
        report = "the player did not start";
    else if (const std::string error =
                 LoadGameManagersAndPreloadData("globalgamemanagers", "globalgamemanagers.assets", 0x7FFFFFu);
             !error.empty())
        report = "the managers did not load: " + error;
    else
    {
        PersistentManager& persistent = GetPersistentManager();
        Game::PuzzleResetter* resetter = nullptr;
        Game::BombThrower* thrower = nullptr;
        for (int64_t pathID = 1; resetter == nullptr || thrower == nullptr; ++pathID)
        {
            Object* object = persistent.LoadObject(persistent.PathAndLocalIDToInstanceID(kLevel3Scene, pathID));
            if (object == nullptr)
                break;
            auto* behaviour = dynamic_cast<MonoBehaviour*>(object);
            if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
                continue;
            void* instance = static_cast<void*>(behaviour->GetInstance());
            if (behaviour->GetScriptClassName() == "PuzzleResetter")
                resetter = static_cast<Game::PuzzleResetter*>(instance);
            else if (behaviour->GetScriptClassName() == "BombThrower")
                thrower = static_cast<Game::BombThrower*>(instance);
        }
        if (resetter == nullptr)
            report = "no resetter\n";
        else
            for (tollan::Ref<QuarnEngine::GameObject> piece :
                 {resetter->piecePrefab1, resetter->piecePrefab2, resetter->piecePrefab3, resetter->piecePrefab4,
                  resetter->piecePrefab5, resetter->piecePrefab6, resetter->piecePrefab7, resetter->piecePrefab8,
                  resetter->piecePrefab9})
                report += Describe(persistent, piece.Get()) + "\n";
        FileObjectKey key;
        if (thrower == nullptr || thrower->bombPrefab == nullptr)
            report += "no bomb\n";
        else if (!persistent.InstanceIDToFileObjectKey(thrower->bombPrefab->GetInstanceID(), key))
            report += "bomb not stored\n";
        else
        {
            auto* body = dynamic_cast<Rigidbody2D*>(Object::IDToPointer(thrower->bombPrefab->GetInstanceID()));
            const Quarn::GameObject* go = body != nullptr ? body->GetGameObjectPtr() : nullptr;
            report += std::string("bomb ") + persistent.GetPathName(key.serializedFileIndex) + " " +
                      (go != nullptr ? go->GetName() : "no body") + "\n";
        }
    }
    // The child ends without the engine's cleanup: the scene's objects were loaded as assets here, which the
    // player's unloading does not expect.
    const ssize_t put = write(fd, report.data(), report.size());
    _exit(put == ssize_t(report.size()) ? 0 : 1);
}
} // namespace storedresources

namespace
{
TEST(StoredResources, Level3ResetterAndBombThrowerReferToWholeGameObjectsOfTheResourcesFile)
{
    namespace S = storedresources;
    const std::string bundle = testing::TempDir() + "StoredResources" + std::to_string(getpid());
    std::system(("rm -rf '" + bundle + "'").c_str());
    const pid_t writer = fork();
    if (writer == 0)
        S::WriteGameBundle(bundle);
    int written = 0;
    waitpid(writer, &written, 0);
    ASSERT_TRUE(WIFEXITED(written) && WEXITSTATUS(written) == 0) << "the bundle was not written";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t reader = fork();
    if (reader == 0)
    {
        close(ends[0]);
        S::FollowResetter(bundle, ends[1]);
    }
    close(ends[1]);
    std::string report;
    char buffer[512];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof(buffer))) > 0)
        report.append(buffer, size_t(got));
    close(ends[0]);
    int status = 0;
    waitpid(reader, &status, 0);
    std::system(("rm -rf '" + bundle + "'").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::string expected;
    for (int n = 1; n <= 9; ++n)
        expected += "resources.assets Piece" + std::to_string(n) + " SRB\n";
    expected += "bomb resources.assets Bomb\n";
    EXPECT_EQ(report, expected);
}
} // namespace
