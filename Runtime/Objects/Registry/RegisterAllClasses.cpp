// The class driver hook and the object model's class list: one line per class, in ascending ClassID order.
// A class defines its record stub with QUARN_REGISTER_CLASS; its constants live in ClassTable.h.
#include "Runtime/Objects/Registry/RegisterAllClasses.h"

#include <atomic>

// Both the stub declarations and the calls expand from this list, so one new line adds both. The
// ID notes must stay block comments: a line comment would swallow the backslash and the entries
// after it.
#define QUARN_OBJECT_MODEL_CLASSES(X)                                                                                  \
    X(GameObject)         /* 1 */                                                                                      \
    X(Component)          /* 2 */                                                                                      \
    X(LevelGameManager)   /* 3 */                                                                                      \
    X(Transform)          /* 4 */                                                                                      \
    X(GlobalGameManager)  /* 6 */                                                                                      \
    X(Behaviour)          /* 8 */                                                                                      \
    X(GameManager)        /* 9 */                                                                                      \
    X(EditorExtension)    /* 18 */                                                                                     \
    X(TagManager)         /* 78 */                                                                                     \
    X(DelayedCallManager) /* 98 */                                                                                     \
    X(NamedObject)        /* 130 */                                                                                    \
    X(RectTransform)      /* 224 */

// Token pasting builds the stub's name: X(Transform) becomes void RegisterClassRecord_Transform();
#define QUARN_DECLARE_CLASS_RECORD(ShortName) void RegisterClassRecord_##ShortName();
#define QUARN_CALL_CLASS_RECORD(ShortName) RegisterClassRecord_##ShortName();

// Expanded at global scope, since inside the unnamed namespace below these would declare
// different, internal functions.
QUARN_OBJECT_MODEL_CLASSES(QUARN_DECLARE_CLASS_RECORD)

namespace
{
// Constant-initialized, so a driver installed by another file's static initializer is not
// overwritten.
std::atomic<void (*)()> gClassDriver{nullptr};
} // namespace

void SetClassDriver(void (*driver)())
{
    // Pairs with the acquire load in RegisterAllClasses: a thread that sees the driver also sees
    // what was written before it was installed.
    gClassDriver.store(driver, std::memory_order_release);
}

void RegisterAllClasses()
{
    // One load serves both test and call, so a concurrent reset to null cannot slip between them.
    if (void (*driver)() = gClassDriver.load(std::memory_order_acquire))
        driver();
}

void RegisterObjectModelClasses()
{
    // These direct calls also make the linker pull each stub's object file out of a static
    // library.
    QUARN_OBJECT_MODEL_CLASSES(QUARN_CALL_CLASS_RECORD)
}
