// Reading and writing script fields for the fuzz target and its seed generator.
#include "fuzz/ScriptFieldsFuzzInput.h"

#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsClasses.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsGUIModule.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"
#include "fuzz/FuzzRuntime.h"
#include "fuzz/StoredFieldsIO.h"

namespace ScriptFieldsFuzz
{
namespace
{
// Indexed by the selector's bit 0. Start fills both entries, so it has to run before anything that
// goes through ScriptOf.
StoredFieldsScript gScripts[2];

const StoredFieldsScript& ScriptOf(uint8_t selector)
{
    return gScripts[selector & 1];
}

// The bits above bit 0, wrapped so that any byte names a valid read. With four kinds, selector 13
// gives 6 % 4 = 2, the same read as selector 5.
int ReadKindOf(uint8_t selector)
{
    return (selector >> 1) % kStoredFieldReads;
}
} // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartFuzzRuntime(true);
    ScriptingTests::GetScriptingTestImage();
    SetScriptingClassSource(&ScriptingTests::GetScriptingTestClassSource());
    FieldsTests::GetFieldTestsClasses();
    GetCommonScriptingClasses();
    SetIIMGUI(&FieldsTests::GetFieldTestsGUIModule());
    InstallScriptFieldTransfers();
    // The order fixes what bit 0 means; swapping the two would make existing seeds read as the
    // other class.
    const ScriptingClassPtr classes[2] = {FieldsTests::Hero::ManagedClass(), FieldsTests::EveryKind::ManagedClass()};
    for (int i = 0; i < 2; ++i)
        PrepareStoredFieldsScript(gScripts[i], classes[i]);
}

ScriptingClassPtr ClassOf(uint8_t selector)
{
    return ScriptOf(selector).klass;
}

bool ReadsBigEndian(uint8_t selector)
{
    return StoredFieldReadIsBigEndian(ReadKindOf(selector));
}

// The layout comes from the selector, not from the object, so the instance must be of
// ClassOf(selector).
std::vector<uint8_t> WriteFields(uint8_t selector, ScriptingObjectPtr instance)
{
    return WriteStoredFields(ScriptOf(selector), ReadKindOf(selector), instance);
}

void ReadFields(uint8_t selector, const uint8_t* data, size_t size)
{
    const StoredFieldsScript& script = ScriptOf(selector);
    // A new instance each time keeps one input's values out of the next.
    ReadStoredFields(script, ReadKindOf(selector), NewScriptingObject(script.klass), data, size);
}
} // namespace ScriptFieldsFuzz
