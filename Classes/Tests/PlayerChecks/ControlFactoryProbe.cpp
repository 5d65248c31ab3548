// The control factory probe: in the options scene it sets the scene's own controls aside and builds one of each
// control the factory makes, with no sprites, into the scene's canvas, each at its place of a fixed grid, its
// shown texts in the scene's label font; then logs what it placed.
#include <cstdint>
#include <iterator>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Script.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

using Builder = tollan::Ref<QE::GameObject> (*)(QE::ControlResources);

/// Each control and the place of its centre from the canvas's centre, in canvas units (pixels on a screen of
/// the canvas's reference size). The panel fills the canvas behind the others.
const struct
{
    Builder build;
    float x, y;
} kPlaced[] = {
    {&QE::ControlFactory::buildPanel, 0, 0},
    {&QE::ControlFactory::buildButton, -400, 240},
    {&QE::ControlFactory::buildText, -400, 180},
    {&QE::ControlFactory::buildInputField, -400, 120},
    {&QE::ControlFactory::buildToggle, -400, 60},
    {&QE::ControlFactory::buildSlider, -400, 0},
    {&QE::ControlFactory::buildScrollbar, -400, -60},
    {&QE::ControlFactory::buildDropdown, -400, -120},
    {&QE::ControlFactory::buildImage, -150, 200},
    {&QE::ControlFactory::buildRawImage, -150, 60},
    {&QE::ControlFactory::buildScrollView, 150, 100},
};

tollan::Object* TypeOfClass(tollan::Class* klass) { return tollan::GetTypeObject(tollan::GetClassType(klass)); }
} // namespace

void ControlFactoryProbe::Start()
{
    QE::GameObject* canvas = QE::GameObject::Find(tollan::NewString("Options")).Get();
    if (canvas == nullptr)
        return;
    auto* font = static_cast<QE::Text*>(canvas->GetComponentInChildren(TypeOfClass(QE::Text::ManagedClass()), true).Get());
    tollan::Ref<QE::Transform> holder = canvas->get_transform();
    for (int32_t i = holder->get_childCount() - 1; i >= 0; --i)
        holder->GetChild(i)->get_gameObject()->SetActive(false);

    int32_t texts = 0;
    for (const auto& placed : kPlaced)
    {
        tollan::Ref<QE::GameObject> control = placed.build(QE::ControlResources{});
        QE::ControlFactory::parentAndMatch(control, canvas);
        // The panel keeps its anchors to the canvas's corners; the others stand at their place.
        if (placed.build != &QE::ControlFactory::buildPanel)
            QE::GetComponentOf<QE::RectTransform>(control)->set_anchoredPosition(QE::Vector2{placed.x, placed.y});
        // Only the texts that draw: a disabled text given a font stays filed under it after the scene is gone.
        tollan::Array* found = control->GetComponentsInChildrenOfType(TypeOfClass(QE::Text::ManagedClass()), false).Get();
        const int64_t count = found != nullptr ? tollan::GetArrayLength(found) : 0;
        for (int64_t t = 0; t < count && font != nullptr; ++t, ++texts)
            static_cast<QE::Text**>(tollan::GetArrayData(found))[t]->set_font(font->get_font());
    }
    const std::string line = "control factory: " + std::to_string(std::size(kPlaced)) + " controls placed, " +
                             std::to_string(texts) + " texts in the label font";
    QE::Debug::Log(tollan::NewString(line.c_str()));
}
} // namespace PlayerChecks
