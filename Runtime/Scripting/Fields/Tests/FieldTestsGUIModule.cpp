/*
 * Gives the IMGUI interface fixed answers: one target display, no behaviour registration and false
 * from each OnGUI call. Only the style class is looked up, in the engine test image.
 */
#include "Runtime/Scripting/Fields/Tests/FieldTestsGUIModule.h"

#include "Platform/Tollan/Class.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"

namespace FieldsTests
{
namespace
{
class StandInGUIModule : public IIMGUI
{
public:
    int32_t GetGUITargetDisplays(ScriptingClassPtr) override { return 1; }
    void RegisterGUIBehaviour(UpdateListNode&) override {}
    ScriptingClassPtr GetGUIStyleScriptingClass() override
    {
        return tollan::FindClass(ScriptingTests::GetScriptingTestImage().engineImage, "QuarnEngine", "GUIStyle");
    }
    bool CallBehaviourOnGUI(int32_t, ControlIDList&, int32_t, int32_t, ScriptingMethodPtr, InstanceID) override
    {
        return false;
    }
};
} // namespace

IIMGUI& GetFieldTestsGUIModule()
{
    // Built on the first call and kept until exit, so the pointer each fixture's SetUp installs
    // stays valid.
    static StandInGUIModule module;
    return module;
}
} // namespace FieldsTests
