// The UI toolkit tests' callbacks.
#include <string>

#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"

namespace UIToolkitScripts
{
namespace
{
std::string TextOf(tollan::Object* value)
{
    return value != nullptr ? tollan::StringToUTF8(static_cast<tollan::String*>(value)) : std::string();
}
} // namespace

int32_t SetCallbacks::ByText(tollan::Object* a, tollan::Object* b)
{
    ++Statics()->calls;
    return TextOf(a).compare(TextOf(b));
}

int32_t SetCallbacks::Contrary(tollan::Object*, tollan::Object*)
{
    return (Statics()->calls++ % 3) - 1;
}

bool SetCallbacks::IsLong(tollan::Object* element)
{
    return TextOf(element).size() > 1;
}

void SetCallbacks::Count(tollan::Object*)
{
    ++Statics()->calls;
}

void ColourListener::OnColour(QuarnEngine::Color colour)
{
    last = colour;
    ++calls;
}

namespace
{
void Note(RecordingElement* element, const std::string& call)
{
    std::string line = TextOf(RecordingElement::Statics()->log);
    line += (line.empty() ? "" : " ") + TextOf(element->name) + ":" + call;
    RecordingElement::Statics()->log = tollan::NewString(line.c_str());
}
} // namespace

void RecordingElement::Construct() {}

void RecordingElement::Rebuild(QuarnEngine::CanvasUpdate executing)
{
    Note(this, std::to_string(static_cast<int32_t>(executing)));
    if (raiseOnRebuild)
        QuarnEngine::RaiseSystemException("InvalidOperationException", "rebuild failed");
    if (executing == QuarnEngine::CanvasUpdate::PostLayout && queueInPostLayout.Get() != nullptr)
        QuarnEngine::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(queueInPostLayout.Get());
    if (registerGraphicOnRebuild)
        Statics()->lastRegistration = QuarnEngine::CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(this);
}

tollan::Ref<QuarnEngine::Transform> RecordingElement::get_transform() { return target; }
void RecordingElement::LayoutComplete() { Note(this, "layout done"); }
void RecordingElement::GraphicUpdateComplete() { Note(this, "graphic done"); }
bool RecordingElement::IsDestroyed() { return destroyed; }

void CountingClipper::PerformClipping() { ++clipped; }
} // namespace UIToolkitScripts
