// What the lifecycle behaviours of the test image do besides counting, and what they saw, which the lifecycle
// tests set and read.
#pragma once

#include "Runtime/Scripting/Core/Tests/LifecycleTestsClasses.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

namespace LifecycleTests::LifecycleRecords
{
/// What Recorder's Awake and OnDestroy do besides counting.
enum class AwakeAction
{
    kNothing,
    kDestroyGameObject,
    kRaise,
    kDisable,
    kDestroyAgainInOnDestroy,
};
extern AwakeAction gAction;
/// The last Recorder whose Awake ran (its component may be gone by the time AddComponent returns).
extern Recorder* gLastAwake;
/// Calls of StartDestroyer's methods (its managed object is not read once its behaviour is gone).
extern int gStartDestroyerStarts;
extern int gStartDestroyerRenders;
extern int gStartDestroyerGUIs;
/// CoroutineStarter's Start destroys its behaviour before handing back its enumerator.
extern bool gCoroutineStartDestroys;
/// The Recorder whose next OnDisable destroys the object with ID gOnDisableTarget at once.
extern Recorder* gDestroyingOnDisable;
extern InstanceID gOnDisableTarget;
} // namespace LifecycleTests::LifecycleRecords
