// The GUI layer probe: at each touch that begins, asks the main camera's GUI layer for the element under the
// touch and logs its name ("gui hit (x, y) <name>", "none" for no element, "no layer" without one).
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Script.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

/// Touch phase of a finger that just came down.
constexpr int kTouchBegan = 0;
} // namespace

void GUILayerProbe::Start()
{
    // Touches stand for no mouse: an emulated button would choose a level and leave the scene.
    QE::Input::set_simulateMouseWithTouches(false);
}

void GUILayerProbe::Update()
{
    tollan::Array* touches = QE::Input::get_touches().Get();
    const int64_t count = tollan::GetArrayLength(touches);
    auto* records = static_cast<QE::Touch*>(tollan::GetArrayData(touches));
    for (int64_t i = 0; i < count; ++i)
    {
        if (records[i].get_phase() != kTouchBegan)
            continue;
        const QE::Vector2 position = records[i].get_position();
        std::string hit = "no layer";
        if (QE::Camera* camera = QE::Camera::get_main().Get())
            if (auto layer = QE::GetComponentOf<QE::GUILayer>(camera))
            {
                QE::GUIElement* element = (layer->HitTest(QE::Vector3{position.x, position.y, 0.0f})).Get();
                hit = element != nullptr
                          ? tollan::StringToUTF8(QE::Ref<QE::GameObject>(element->get_gameObject())->get_name())
                          : "none";
            }
        char line[96];
        std::snprintf(line, sizeof line, "gui hit (%g, %g) ", double(position.x), double(position.y));
        QE::Debug::Log(tollan::NewString((line + hit).c_str()));
    }
}
} // namespace PlayerChecks
