// The mechanisms' fuzz input: one of each kind of lever, lift, shuttle, door and mover on objects of their
// own, their scene fields (every float and int field, in class order) written from the input, then the
// frames of a level: the clocks step, the action keys go down now and then, each behaviour's Update runs
// through its native behaviour and the scheduled steps fall due. Managed exceptions are the scripts' logged
// failures; a crash, undefined behaviour or a position that is not finite is a fault.
#include "fuzz/GameMechanismFuzzInput.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Game/Game.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/FuzzRuntime.h"
#include "fuzz/GameFuzzRuntime.h"
#include "fuzz/FuzzWords.h"

// The mechanisms make no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace GameMechanismFuzz
{
namespace
{
namespace QE = QuarnEngine;

// At 0.02 seconds a frame this is 300 x 0.02 = 6 seconds of game time for each run.
constexpr int kFrames = 300;
/// Element counts of the arrays the mechanisms hold.
constexpr int32_t kNoElements = 0;
constexpr int32_t kOneElement = 1;
constexpr int32_t kTwoElements = 2;
constexpr double kFrameSeconds = 0.02;
/// Key codes: the kit's interact key, the engine's action and use buttons.
constexpr int32_t kPressedKeys[] = {101, 306, 304};

// These three stay null until Start() has made the managers, and Run() uses them without a check,
// so Start() has to come first. They are kept for the life of the process and shared by all runs.
TimeManager* gTime = nullptr;
DelayedCallManager* gDelayed = nullptr;
InputManager* gInput = nullptr;
// Carries on from one run to the next instead of going back to zero, so the time handed to the
// time manager only grows: the first run ends near 6 seconds, the second near 12. A script must
// therefore not count on a run starting at time zero.
double gNow = 0.0;

/// The bytes of the input, four at a time.
using FieldBytes = FuzzWords;

/// The objects and behaviours of one run, destroyed at its end.
struct RunObjects
{
    // Holds parentless objects only. A child goes when its parent is destroyed, so listing it here
    // as well would destroy it twice.
    std::vector<Quarn::GameObject*> roots;
    // Kept in the order of the Add() calls, which is both the order in which the input bytes are
    // handed out and the order of the Updates within a frame.
    std::vector<::MonoBehaviour*> behaviours;
    // Holds the transform of each object made by Object(), children and markers included, whether
    // or not a script moves it. The pointers are borrowed and die with the objects.
    std::vector<Quarn::Transform*> moved;

    // Makes a bare object with a Transform and returns its managed wrapper. The coordinates are
    // local: "Marker B" at (0, 4) under the elevator at (12, 0) stands at (12, 4) in the world,
    // while for an object without a parent they are the world position.
    QE::GameObject* Object(const char* name, float x, float y, QE::GameObject* parent = nullptr)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
        auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
        // The parent comes in as a managed wrapper, so its native object is looked up by instance
        // ID before the transforms can be linked.
        if (parent != nullptr)
            transform->SetParent(static_cast<Quarn::Transform*>(
                                     static_cast<Quarn::GameObject*>(::Object::IDToPointer(parent->GetInstanceID()))->FindTransform()),
                                 Quarn::kLocalPositionStays);
        else
            roots.push_back(go);
        transform->SetLocalPosition(Vector3f{x, y, 0.0f});
        moved.push_back(transform);
        return static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(go));
    }
    // Attaches the script class T to the object and returns the managed instance, so that callers
    // can wire its fields. The matching native behaviour is recorded on the way, since Run() fills
    // and updates through that one; a component that could not be added is returned as null and
    // not recorded.
    template <class T>
    T* Add(QE::GameObject* owner)
    {
        auto* added = static_cast<T*>(static_cast<void*>(
            owner->AddComponent(tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()))).Get()));
        if (added != nullptr)
            behaviours.push_back(static_cast<::MonoBehaviour*>(::Object::IDToPointer(added->GetInstanceID())));
        return added;
    }
    // Finds the audio source class by name in the engine's image. The component is not put in the
    // behaviours list, so it takes no input bytes and gets no Update from the frame loop.
    void AddAudio(QE::GameObject* owner)
    {
        tollan::Class* klass = tollan::FindClass(QE::GetQuarnEngineClasses().image, "QuarnEngine", "AudioSource");
        owner->AddComponent(tollan::GetTypeObject(tollan::GetClassType(klass)));
    }
    ~RunObjects()
    {
        // Last made goes first, so the objects are torn down in the reverse of the order in which
        // they were built.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            DestroyGameObjectImmediate(*it);
    }
};

/// Writes every float and int field the behaviour's class chain declares (statics and runtime-only ones
/// aside) from the input bytes.
void FillFields(tollan::Object* instance, FieldBytes& bytes)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    // Walks from the instance's own class up to its bases, so a derived class takes its words from
    // the input before its base class does.
    for (tollan::Class* klass = tollan::GetObjectClass(instance); klass != nullptr; klass = tollan::GetClassParent(klass))
    {
        // The first class from outside the game's image ends the walk. Fields declared by the
        // engine's base classes are never overwritten with input.
        if (tollan::GetClassImage(klass) != Game::GetGameClasses().image)
            break;
        for (tollan::Field* field : tollan::GetClassFields(klass))
        {
            if ((tollan::GetFieldFlags(field) & (tollan::kFieldStatic | tollan::kFieldNotSerialized)) != 0)
                continue;
            // A field of another type, such as a bool or a reference, is passed over without using
            // up any bytes, so the wiring done by MakeMechanisms() survives the filling.
            tollan::Class* type = tollan::GetTypeClass(tollan::GetFieldType(field));
            if (type != core.single && type != core.int32)
                continue;
            // The word is stored as raw bits with no range check. The same 0x7fc00000 becomes a
            // NaN in a float field and 2143289344 in an int field.
            const uint32_t bits = bytes.Next();
            std::memcpy(reinterpret_cast<uint8_t*>(instance) + tollan::GetFieldOffset(field), &bits, sizeof bits);
        }
    }
}

// Builds and wires the whole set before any field is filled. The order of the Add() calls decides
// which input bytes reach which field, so a mechanism inserted in the middle shifts the bytes of
// all that follow it and gives saved inputs another meaning; one added at the end leaves the
// earlier ones as they were.
void MakeMechanisms(RunObjects& objects)
{
    // A lever calling a lift, the lift's markers, and the lever's tint.
    QE::GameObject* liftObject = objects.Object("Call lift", 0.0f, 0.0f);
    objects.AddAudio(liftObject);
    auto* lift = objects.Add<Game::CallLift>(liftObject);
    lift->markerA = objects.Object("A", 0.0f, 0.0f)->get_transform();
    lift->markerB = objects.Object("B", 6.0f, 1.0f)->get_transform();
    lift->lowMarker = objects.Object("Low", 0.0f, 0.0f)->get_transform();
    lift->highMarker = objects.Object("High", 0.0f, 3.0f)->get_transform();
    QE::GameObject* leverObject = objects.Object("Lever", -2.0f, 0.0f);
    objects.AddAudio(leverObject);
    auto* lever = objects.Add<Game::Lever>(leverObject);
    lever->handle = objects.Object("Handle", -2.0f, 0.5f);
    auto targets = QE::ArrayRef<QE::GameObject*>::New(kTwoElements);
    targets[0] = liftObject;
    targets[1] = liftObject;
    lever->targets = targets;
    // Shorter than the targets on purpose of coverage: index 1 has a target but no message, so the
    // lever meets arrays of unequal length.
    auto messages = QE::ArrayRef<tollan::String*>::New(kOneElement);
    messages[0] = tollan::NewString("GoToB");
    lever->messages = messages;
    // Lift and lever refer to each other, so this link can only be made once both exist.
    lift->lever = lever;

    // The rotary lever and its door, the swing lever and its gate.
    QE::GameObject* doorObject = objects.Object("Door frame", 8.0f, 0.0f);
    objects.AddAudio(doorObject);
    objects.Object("Door", 0.0f, 0.0f, doorObject);
    auto* door = objects.Add<Game::SlidingDoor>(doorObject);
    door->markerA = objects.Object("Closed", 0.0f, 0.0f);
    door->markerB = objects.Object("Open", 0.0f, 3.0f);
    QE::GameObject* rotaryObject = objects.Object("Rotary lever", 7.0f, 0.0f);
    objects.AddAudio(rotaryObject);
    auto* rotary = objects.Add<Game::RotaryLever>(rotaryObject);
    rotary->handle = objects.Object("Rotary handle", 7.0f, 0.5f);
    // The moved object starts exactly on its "off" point, with the "on" point two units to the
    // right.
    rotary->mover = objects.Object("Bridge", 7.0f, -1.0f);
    rotary->pointOff = objects.Object("Bridge off", 7.0f, -1.0f);
    rotary->pointOn = objects.Object("Bridge on", 9.0f, -1.0f);
    rotary->target = doorObject;
    rotary->message = tollan::NewString("Toggle");
    QE::GameObject* swingObject = objects.Object("Swing lever", 10.0f, 0.0f);
    objects.AddAudio(swingObject);
    auto* swing = objects.Add<Game::SwingLever>(swingObject);
    swing->handle = objects.Object("Swing handle", 10.0f, 0.5f);
    swing->mover = objects.Object("Gate", 10.0f, 2.0f);
    swing->pointOff = objects.Object("Gate off", 10.0f, 2.0f);
    swing->pointOn = objects.Object("Gate on", 10.0f, 4.0f);

    // The elevator with its named children, a shuttle loop, a ping-pong mover and a waypoint mover.
    QE::GameObject* elevatorObject = objects.Object("Elevator", 12.0f, 0.0f);
    objects.AddAudio(elevatorObject);
    objects.Object("Marker A", 0.0f, 0.0f, elevatorObject);
    objects.Object("Marker B", 0.0f, 4.0f, elevatorObject);
    objects.Object("Platform", 0.0f, 0.0f, elevatorObject);
    // The three children are made first, so they are in place from the moment the script is
    // attached. Nothing is wired by hand here, hence the unused result; Add() has still recorded
    // the behaviour.
    objects.Add<Game::TimedElevator>(elevatorObject);
    QE::GameObject* loopObject = objects.Object("Shuttle loop", 0.0f, 5.0f);
    objects.AddAudio(loopObject);
    auto* loop = objects.Add<Game::ShuttleLoop>(loopObject);
    loop->mover = objects.Object("Loop platform", 0.0f, 5.0f);
    loop->pointA = objects.Object("Loop A", 0.0f, 5.0f);
    loop->pointB = objects.Object("Loop B", 5.0f, 5.0f);
    // The array has a length of two but its slots are not filled here, so the script sees entries
    // without a clip.
    loop->clips = QE::ArrayRef<QE::AudioClip*>::New(kTwoElements);
    QE::GameObject* pingObject = objects.Object("Ping-pong", 0.0f, -3.0f);
    objects.AddAudio(pingObject);
    auto* ping = objects.Add<Game::PingPongMover>(pingObject);
    ping->markerA = objects.Object("Ping A", 0.0f, -3.0f)->get_transform();
    ping->markerB = objects.Object("Ping B", 3.0f, -3.0f)->get_transform();
    auto* waypoints = objects.Add<Game::WaypointMover>(objects.Object("Waypoint mover", 0.0f, -5.0f));
    waypoints->waypoint1 = objects.Object("W1", 2.0f, -5.0f)->get_transform();
    waypoints->waypoint2 = objects.Object("W2", 2.0f, -3.0f)->get_transform();
    waypoints->waypoint3 = objects.Object("W3", 0.0f, -3.0f)->get_transform();
    auto* follower = objects.Add<Game::WaypointFollower>(objects.Object("Follower", 0.0f, -7.0f));
    auto points = QE::ArrayRef<QE::GameObject*>::New(kTwoElements);
    points[0] = objects.Object("P0", 1.0f, -7.0f);
    points[1] = objects.Object("P1", 2.0f, -7.0f);
    follower->waypoints = points;

    // Movers, arms and lifts driven by their fields alone.
    QE::GameObject* twoPointObject = objects.Object("Two-point mover", 0.0f, -9.0f);
    objects.AddAudio(twoPointObject);
    auto* twoPoint = objects.Add<Game::TwoPointMover>(twoPointObject);
    twoPoint->pointA = objects.Object("TA", 0.0f, -9.0f)->get_transform();
    twoPoint->pointB = objects.Object("TB", 3.0f, -9.0f)->get_transform();
    twoPoint->autoStart = true;
    objects.Add<Game::SwingingArm>(objects.Object("Arm", 0.0f, -11.0f));
    objects.Add<Game::ConstantMover>(objects.Object("Constant mover", 0.0f, -12.0f));
    // Spin() runs here, before the input reaches the fields, so it works with the values the
    // spinner was created with; later Updates see the input's values.
    objects.Add<Game::TimedSpinner>(objects.Object("Spinner", 0.0f, -13.0f))->Spin();
    auto* toggle = objects.Add<Game::AutoReturnLift>(objects.Object("Auto-return lift", 0.0f, -14.0f));
    toggle->markerA = objects.Object("RA", 0.0f, -14.0f);
    toggle->markerB = objects.Object("RB", 0.0f, -10.0f);
    // An empty array rather than a missing one, so a loop over the particles simply runs zero
    // times.
    toggle->particles = QE::ArrayRef<QE::ParticleSystem*>::New(kNoElements);
    toggle->goRequest = true;
    toggle->autoReturn = true;
    auto* balance = objects.Add<Game::CounterweightLift>(objects.Object("Counterweight lift", 0.0f, -16.0f));
    balance->mover = objects.Object("Cage", 0.0f, -16.0f);
    balance->counterweight = objects.Object("Weight", 1.0f, -16.0f);
    balance->markerA = objects.Object("CA", 0.0f, -16.0f);
    balance->markerB = objects.Object("CB", 0.0f, -12.0f);
    balance->markerC = objects.Object("CC", 0.0f, -20.0f);
    auto* stops = objects.Add<Game::TwoStopLift>(objects.Object("Stop lift", 4.0f, -16.0f));
    (void)stops;
}

// Checks world positions as they stand at the time of the call. A huge but finite coordinate such
// as 1e30 passes; a NaN or an infinity in any one axis fails the whole run.
bool AllFinite(const RunObjects& objects)
{
    for (const Quarn::Transform* transform : objects.moved)
    {
        const Vector3f p = transform->GetPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    return true;
}
} // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // Has to come before the managers are produced, because they are engine objects and need the
    // runtime to be up.
    StartGameFuzzRuntime();
    gTime = static_cast<TimeManager*>(::Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gTime->Reset();
    gDelayed = static_cast<DelayedCallManager*>(
        ::Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gInput = static_cast<InputManager*>(::Object::Produce(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gInput->Reset();
    gInput->AwakeAfterLoad(0);
    // Puts the very instances that Run() steps into the engine's slots, so code that looks a
    // manager up there sees the same clock, keys and scheduled calls.
    SetManagerInSlot(kTimeManagerSlot, gTime);
    SetManagerInSlot(kDelayedCallManagerSlot, gDelayed);
    SetManagerInSlot(kInputManagerSlot, gInput);
    InstallTimeManagerClockSource();
}

bool Run(const uint8_t* data, size_t size)
{
    bool finite = true;
    {
        // The inner block ends the objects' life before the function returns, which is why the
        // result is declared outside it.
        RunObjects objects;
        MakeMechanisms(objects);
        FieldBytes bytes{data, size};
        // Fills in list order from one shared reader, so each behaviour goes on where the previous
        // one stopped. A behaviour without a managed instance is skipped and uses no bytes.
        for (::MonoBehaviour* behaviour : objects.behaviours)
            if (tollan::Object* instance = behaviour->GetInstance())
                FillFields(instance, bytes);
        for (int frame = 1; frame <= kFrames; ++frame)
        {
            gNow += kFrameSeconds;
            gTime->SetFrameTime(gNow);
            gTime->SetFixedTime(gNow);
            // True on frames 20, 40 and so on up to 300, which makes 15 presses. Frame 21 sets the
            // keys up again, so each press lasts one frame and the next one counts as new.
            const bool press = frame % 20 == 0;
            for (const int32_t key : kPressedKeys)
                gInput->SetKeyState(key, press);
            // Clocks and keys are set before this loop so that all behaviours see the same frame.
            // The scheduled steps follow, and the input's frame is closed last, after everything
            // that may read a press.
            for (::MonoBehaviour* behaviour : objects.behaviours)
                behaviour->Update();
            gDelayed->Update(kDelayedCallUpdate);
            gInput->InputEndFrame();
        }
        // Must be read inside the block, while the transforms still exist.
        finite = AllFinite(objects);
        // The steps still scheduled belong to behaviours about to go.
        gDelayed->ClearAll();
    }
    return finite;
}

// Gives 256 words, or 1024 bytes, of the same value. Any field beyond the 256th finds the input
// used up and reads zero.
std::vector<uint8_t> EveryFieldAs(uint32_t bits)
{
    std::vector<uint8_t> bytes;
    for (int field = 0; field < 256; ++field)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(bits >> (8 * i)));
    return bytes;
}
} // namespace GameMechanismFuzz
