// The progress scripts over a preferences file, for the fuzz target and its seeds' truncation sweep.
#include "fuzz/GameProgressFuzzInput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/Game.h"
#include "Game/GameData.h"
#include "Game/Progress/ProgressData.h"
#include "Platform/Shell/UserDefaults.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingFinalizers.h"
#include "Runtime/Scripting/Core/ScriptingLiveness.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/FuzzRuntime.h"
#include "fuzz/GameFuzzRuntime.h"

// The progress scripts make no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace GameProgressFuzz
{
namespace
{
namespace QE = QuarnEngine;
namespace Data = Game::Data;

// Stays empty when no folder could be made. It is global because the exit handler, a lambda
// without captures, has to reach it.
std::string gFolder;
// Set once by Start(), then written, read and deleted again by each Run().
std::string gFile;
/// The level select's items.
constexpr int32_t kSelectItems = 3;

/// The objects one run makes, destroyed at its end.
struct RunObjects
{
    // Objects made here have no parent, so each one has to be listed to be destroyed.
    std::vector<Quarn::GameObject*> made;

    QE::GameObject* Object(const char* name)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        made.push_back(go);
        return static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(go));
    }
    template <class T>
    T* Add(QE::GameObject* owner)
    {
        return static_cast<T*>(static_cast<void*>(
            owner->AddComponent(tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()))).Get()));
    }
    // For engine components found by name. T only sets the type of the returned pointer and is not
    // checked against the name, so it must be the named class or one of its bases, as with
    // "BoxCollider2D" returned as a Collider2D.
    template <class T>
    T* AddNamed(QE::GameObject* owner, const char* className)
    {
        tollan::Class* klass = tollan::FindClass(QE::GetQuarnEngineClasses().image, "QuarnEngine", className);
        return static_cast<T*>(static_cast<void*>(owner->AddComponent(tollan::GetTypeObject(tollan::GetClassType(klass))).Get()));
    }
    ~RunObjects()
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyGameObjectImmediate(*it);
    }
};

// Plays the progress scripts in the order of a session by calling their methods directly, with no
// frame loop or physics. The achievements object is made first because the counter and the pit are
// both given it later. A managed exception leaves for Run() at once, so the steps after the one
// that raised do not run.
void RunScripts(RunObjects& objects)
{
    QE::GameObject* holder = objects.Object(Data::kAchievementsName);
    auto* achievements = objects.Add<Game::OnlineCenterAchievements>(holder);

    // A level's start: the statistics screen, then levels-unlocked.
    auto* progress = objects.Add<Game::LevelProgress>(objects.Object("Progress"));
    progress->levelNumber = 1;
    progress->showSummary = true;
    // Going through pointers to the fields lets one loop give each of them an object of its own; a
    // field added to the script has to be added to this list too.
    for (QE::Ref<QE::GameObject>* stat : {&progress->stat1, &progress->stat2, &progress->stat3, &progress->stat4,
                                  &progress->stat5, &progress->stat6, &progress->stat7, &progress->stat8,
                                  &progress->stat9, &progress->hideWhenComplete})
        *stat = objects.Object("Stat");
    for (QE::Ref<QE::Transform>* place : {&progress->anchorA, &progress->anchorB, &progress->placedA, &progress->placedB,
                                  &progress->placedC})
        *place = objects.Object("Place")->get_transform();
    progress->collectiblesText = objects.Add<QE::Text>(objects.Object("Collectibles"));
    progress->deathsText = objects.Add<QE::Text>(objects.Object("Deaths"));
    // Called by hand only after all the references above are wired, since they have to be there
    // when the script starts.
    progress->Start();

    // The progress menu's continue.
    QE::GameObject* menuObject = objects.Object("ProgressMenu");
    objects.AddNamed<QE::AudioSource>(menuObject, "AudioSource");
    auto* menu = objects.Add<Game::ProgressMenu>(menuObject);
    menu->fallbackScene = tollan::NewString(Data::kMenuScene);
    menu->Start();
    menu->Continue();

    // The level select over three items.
    QE::GameObject* selectObject = objects.Object("LevelSelect");
    auto* select = objects.Add<Game::LevelSelectMenu>(selectObject);
    select->cursor = objects.Object("Cursor")->get_transform();
    QE::ArrayRef<QE::Transform*> items = QE::ArrayRef<QE::Transform*>::New(kSelectItems);
    for (int32_t i = 0; i < kSelectItems; ++i)
    {
        QE::GameObject* item = objects.Object("Item");
        objects.AddNamed<QE::SpriteRenderer>(item, "SpriteRenderer");
        // Levels count from 1 while the array counts from 0: items 0, 1 and 2 carry levels 1, 2
        // and 3.
        objects.Add<Game::LevelItem>(item)->levelNumber = i + 1;
        items[i] = item->get_transform();
    }
    select->items = items;
    select->Start();

    // The collectible count.
    auto* counter = objects.Add<Game::CollectibleCounter>(objects.Object(Data::kCollectibleCounterName));
    // The fields are typed as plain behaviours, so a text component can stand in any of them.
    for (QE::Ref<QE::Behaviour>* part : {&counter->panelPartA, &counter->panelPartB, &counter->panelPartC, &counter->panelPartD})
        *part = objects.Add<QE::UIText>(objects.Object("Part"));
    counter->countLabel = objects.Add<QE::Text>(objects.Object("Count"));
    counter->achievements = achievements;
    counter->Show();

    // A death: the player's fall into a pit.
    auto* pit = objects.Add<Game::FallPit>(objects.Object("Pit"));
    pit->achievements = achievements;
    // The collider sits on an object bearing the player's name, and the trigger is then called
    // directly with it, so no physics step is needed to make the fall happen.
    auto* player = objects.AddNamed<QE::Collider2D>(objects.Object(Data::kPlayerName), "BoxCollider2D");
    pit->OnTriggerEnter2D(player);
}
} // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartGameFuzzRuntime();
    // A folder of its own: opening a defaults file looks through its folder for stale temporaries, which in a
    // shared /tmp would be most of each run's time.
    char folder[] = "/tmp/quarn-game-progress-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // string literal. The unique name keeps fuzz processes running side by side off each other's
    // file.
    if (mkdtemp(folder) != nullptr)
    {
        gFolder = folder;
        // rmdir removes only an empty folder, so this relies on each run deleting its file. The
        // handler is registered after the global string was built and therefore runs before that
        // string is destroyed.
        std::atexit([] { rmdir(gFolder.c_str()); });
        gFile = gFolder + "/prefs";
    }
    else
        gFile = "/tmp/quarn-game-progress-fuzz-" + std::to_string(getpid());
}

bool Run(const uint8_t* data, size_t size)
{
    if (FILE* file = std::fopen(gFile.c_str(), "wb"))
    {
        // The input is written as it is, with no header or check, so the reader of the defaults
        // file meets the raw bytes.
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    // The player's reader of the defaults file: a damaged file keeps what was read before the damage.
    GetStandardUserDefaults().Open(gFile);
    bool raised = false;
    {
        // Declared outside the try block, so the objects are destroyed in the same place whether
        // or not a script raised, and before the garbage collection below, which can then find
        // their managed halves unused.
        RunObjects objects;
        try
        {
            RunScripts(objects);
        }
        catch (const tollan::ManagedException&)
        {
            // Only managed exceptions are turned into a failed run; a C++ exception of another
            // type would pass through to the caller.
            raised = true;
        }
    }
    GetStandardUserDefaults().Open("");
    std::remove(gFile.c_str());
    // The run's texts hold native layouts that their finalizers free, and nothing else collects here.
    CollectScriptingGarbage();
    // Runs the finalizers that the collection has made due, so the native memory is released
    // before the next input and does not pile up over many runs.
    RunPendingScriptingFinalizers();
    return !raised;
}

// Run() makes a single pass, which can leave behind objects that were held by something finalized
// in that pass. If A holds B, the first pass here finalizes A and the second can collect B.
void Finish()
{
    // Twice: what a finalizer released is found by the next collection.
    for (int pass = 0; pass < 2; ++pass)
    {
        CollectScriptingGarbage();
        RunPendingScriptingFinalizers();
    }
}

// Builds a well-formed file in which each progress key holds the same integer, so one extreme
// value reaches all the counters and flags at once. The result can be handed to Run() as its
// bytes.
std::string PreferencesFile(int64_t value)
{
    UserDefaultsStore::Values values;
    auto integer = [&](const std::string& key) {
        UserDefaultValue stored;
        stored.kind = UserDefaultValue::kInteger;
        stored.numberType = 'q';
        stored.integer = value;
        values[key] = stored;
    };
    integer(Data::kDeathCountKey);
    integer(Data::kLevelsUnlockedKey);
    integer(Data::kGameCompletedKey);
    // Goes one past the count at the upper end and starts at zero: with a count of 3 it writes the
    // numbers 0, 1, 2, 3 and 4, which covers both sides of the range 1 to 3.
    for (int32_t n = 0; n <= Data::kCollectibleCount + 1; ++n)
        integer(Data::kCollectiblePrefix + std::to_string(n));
    return UserDefaultsStore::Serialize(values);
}
} // namespace GameProgressFuzz
