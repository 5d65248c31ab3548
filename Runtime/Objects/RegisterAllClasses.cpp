// The class driver: one line per native class that exists in the code base, in ascending ClassID order.
// A class defines its record stub with QUARN_REGISTER_CLASS; its constants live in ClassTable.h.
#include "Runtime/Objects/RegisterAllClasses.h"

#include "Runtime/Objects/RegisterAllModules.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"

// The list is expanded twice below, once to declare the stubs and once to call them, so a new
// class needs only one line here. The entry must equal the ShortName given to
// QUARN_REGISTER_CLASS; a line without a matching stub fails at link time. The numbers are notes
// for the reader and no code uses them: each stub passes its own kClassID.
#define QUARN_NATIVE_CLASSES(X)                                                                                        \
    X(GameObject)        /* 1 */                                                                                       \
    X(Component)         /* 2 */                                                                                       \
    X(LevelGameManager)  /* 3 */                                                                                       \
    X(Transform)         /* 4 */                                                                                       \
    X(TimeManager)       /* 5 */                                                                                       \
    X(GlobalGameManager) /* 6 */                                                                                       \
    X(Behaviour)         /* 8 */                                                                                       \
    X(GameManager)       /* 9 */                                                                                       \
    X(EditorExtension)   /* 18 */                                                                                      \
    X(TextAsset)         /* 49 */                                                                                      \
    X(TagManager)        /* 78 */                                                                                      \
    X(DelayedCallManager) /* 98 */                                                                                     \
    X(MonoBehaviour)     /* 114 */                                                                                     \
    X(MonoScript)        /* 115 */                                                                                     \
    X(MonoManager)       /* 116 */                                                                                     \
    X(NamedObject)       /* 130 */                                                                                     \
    X(PreloadData)       /* 150 */                                                                                     \
    X(RectTransform)     /* 224 */

// X(Transform) becomes "void RegisterClassRecord_Transform();". Token pasting needs a plain
// identifier, so a class inside a namespace is listed by its short name, as RectTransform is.
#define QUARN_DECLARE_CLASS_RECORD(ShortName) void RegisterClassRecord_##ShortName();
#define QUARN_CALL_CLASS_RECORD(ShortName) RegisterClassRecord_##ShortName();

// Expanded at global scope because the stubs are global functions; inside a namespace these
// declarations would name different functions and the link would fail.
QUARN_NATIVE_CLASSES(QUARN_DECLARE_CLASS_RECORD)

void RegisterAllClasses()
{
    // The calls only store callbacks. The classes themselves enter the registry when
    // Object::InitializeAllClasses runs those callbacks, so this function has to run before it.
    QUARN_NATIVE_CLASSES(QUARN_CALL_CLASS_RECORD)
}

namespace
{
// The lifecycle lists' one-time setup registers the optional modules. Installed from this file because
// start-up always links the class driver.
[[maybe_unused]] const bool gModulesInstalled = GetEngineLifecycleCallbacks().oneTimeSetup.Register(&RegisterAllModules);
} // namespace
