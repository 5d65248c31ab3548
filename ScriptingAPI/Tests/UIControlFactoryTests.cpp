// The control factory: the sizes, colours, anchors and wiring of the controls it builds with null sprites (the
// dropdown's options and inactive template too), the corner offsets of labels and text areas, and children
// put on their parent's layer with theirs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Objects with no parent to go with are handed to Keep, which notes them for the teardown. A
// control that a test parents under a kept object is left to that parent and not kept itself, so
// nothing is destroyed twice.
class UIControlFactory : public UIToolkitFixture
{
protected:
    /// Destroys what the test built before the scene goes: the texts' generators are freed with them.
    void TearDown() override
    {
        for (QE::GameObject* root : m_Built)
            QE::Object::DestroyImmediateNow(root);
        // The pointers are of no use once their objects are destroyed, so the list is emptied
        // before the base teardown runs.
        m_Built.clear();
        UIToolkitFixture::TearDown();
    }
    // Returns its argument, so it can be wrapped around a builder call. The root is noted before
    // the first check on it, and a fatal check that ends the test early still leaves it to
    // TearDown.
    tollan::Ref<QE::GameObject> Keep(tollan::Ref<QE::GameObject> root)
    {
        m_Built.push_back(root.Get());
        return root;
    }
    static QE::ControlResources NoSprites() { return QE::ControlResources{}; }
    // Gives a plain pointer, null when the object has no such component, which the tests use as a
    // check in itself. T may be a base type: asking for Graphic finds an Image or a Text as well.
    template <class T>
    static T* Get(tollan::Ref<QE::GameObject> go)
    {
        return QE::GetComponentOf<T>(go).Get();
    }
    std::vector<QE::GameObject*> m_Built;
    static QE::RectTransform* Rect(tollan::Ref<QE::GameObject> go) { return Get<QE::RectTransform>(go); }
    /// The child of `go` at `index`.
    static tollan::Ref<QE::GameObject> Child(tollan::Ref<QE::GameObject> go, int32_t index)
    {
        // Parent and child links are held by the transforms, so each step goes from object to
        // transform, to the child transform and back to its object. Calls nest for deeper parts:
        // Child(Child(sliderRoot, 2), 0) is the handle under the slider's third child. The index
        // is not checked here.
        return go->get_transform()->GetChild(index)->get_gameObject();
    }
    static std::string Name(tollan::Ref<QE::GameObject> go) { return tollan::StringToUTF8(go->get_name()); }
    /// The names of the objects under and with `go` that carry a graphic but no canvas renderer to draw it.
    static void CollectUndrawable(tollan::Ref<QE::GameObject> go, std::vector<std::string>& names)
    {
        if (Get<QE::Graphic>(go) != nullptr && Get<QE::CanvasRenderer>(go) == nullptr)
            names.push_back(Name(go));
        // The walk goes depth first through each child, whatever its active state, so the parts of
        // a dropdown's inactive template are examined too. An object without children ends the
        // recursion.
        for (int32_t i = 0; i < go->get_transform()->get_childCount(); ++i)
            CollectUndrawable(Child(go, i), names);
    }
    static void ExpectVector(QE::Vector2 actual, float x, float y, const char* what)
    {
        EXPECT_FLOAT_EQ(actual.x, x) << what;
        EXPECT_FLOAT_EQ(actual.y, y) << what;
    }
    // Uses an absolute tolerance of 1e-6, far below one 8-bit colour step of 1 / 255 (about
    // 0.0039), so a colour that is off by a single step still fails.
    static void ExpectColour(QE::Color actual, QE::Color expected, const char* what)
    {
        EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
        EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
        EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
        EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
    }
};
} // namespace

TEST_F(UIControlFactory, AButtonWithNullSpritesHasAWhiteSlicedImageAndALabelFillingIt)
{
    tollan::Ref<QE::GameObject> button = Keep(QE::ControlFactory::buildButton(NoSprites()));
    ASSERT_NE(button.Get(), nullptr);
    EXPECT_EQ(Name(button), "Button");
    EXPECT_EQ(button->get_transform()->get_parent().Get(), nullptr);
    ExpectVector(Rect(button)->get_sizeDelta(), 160, 30, "the tall size");
    QE::Image* image = Get<QE::Image>(button);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->get_sprite().Get(), nullptr);
    // Type 1 is the sliced kind of the test's name; the slider's knob further down has 0, the
    // simple kind. The type is set here even though the image has no sprite.
    EXPECT_EQ(int32_t(image->get_type()), 1);
    ExpectColour(image->Virtualget_color(), QE::Color{1, 1, 1, 1}, "the control colour");
    EXPECT_NE(Get<QE::Button>(button), nullptr);

    // Fatal, since the next line takes child 0 and the rest of the test reads the label through
    // it.
    ASSERT_EQ(button->get_transform()->get_childCount(), 1);
    tollan::Ref<QE::GameObject> label = Child(button, 0);
    EXPECT_EQ(Name(label), "Text");
    ASSERT_NE(Rect(label), nullptr);
    QE::Text* text = Get<QE::Text>(label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(tollan::StringToUTF8(text->Virtualget_text()), "Button") << "the label shows the root's name";
    EXPECT_EQ(text->get_alignment(), QE::TextAnchor::MiddleCenter);
    ExpectColour(text->Virtualget_color(), QE::Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}, "the label colour");
    ExpectVector(Rect(label)->get_anchorMin(), 0, 0, "label anchor min");
    ExpectVector(Rect(label)->get_anchorMax(), 1, 1, "label anchor max");
    // A size delta is added to the span between the anchors. With anchors from (0, 0) to (1, 1)
    // that span is the whole parent, so a delta of 0 makes the label exactly as large as the
    // button, 160 by 30.
    ExpectVector(Rect(label)->get_sizeDelta(), 0, 0, "label size");
    EXPECT_TRUE(Exceptions().empty());
}

// Each builder's root: its name, size and the component it carries; every graphic with its canvas renderer.
TEST_F(UIControlFactory, EachBuilderMakesARootOfItsSizeWithItsComponent)
{
    using Builder = tollan::Ref<QE::GameObject> (*)(QE::ControlResources);
    // The builders share one signature, so a single function pointer type covers the table. A new
    // builder needs one row: its root's name, size delta, component class and number of direct
    // children; deeper parts are not counted.
    const struct
    {
        const char* name;
        Builder build;
        // The size delta, not the final size: a panel has 0 by 0 because its anchors stretch it
        // over its parent.
        float w, h;
        // Held as a class object because the component to look for is data here; the template Get
        // needs its type at compile time.
        tollan::Class* component;
        int32_t children;
    } cases[] = {
        {"Panel", &QE::ControlFactory::buildPanel, 0, 0, QE::Image::ManagedClass(), 0},
        {"Text", &QE::ControlFactory::buildText, 160, 30, QE::Text::ManagedClass(), 0},
        {"Image", &QE::ControlFactory::buildImage, 100, 100, QE::Image::ManagedClass(), 0},
        {"Raw Image", &QE::ControlFactory::buildRawImage, 100, 100, QE::RawImage::ManagedClass(), 0},
        {"Slider", &QE::ControlFactory::buildSlider, 160, 20, QE::Slider::ManagedClass(), 3},
        {"Scrollbar", &QE::ControlFactory::buildScrollbar, 160, 20, QE::Scrollbar::ManagedClass(), 1},
        {"Toggle", &QE::ControlFactory::buildToggle, 160, 20, QE::Toggle::ManagedClass(), 2},
        {"Input Field", &QE::ControlFactory::buildInputField, 160, 30, QE::InputField::ManagedClass(), 2},
        {"Dropdown", &QE::ControlFactory::buildDropdown, 160, 30, QE::Dropdown::ManagedClass(), 3},
        {"Scroll View", &QE::ControlFactory::buildScrollView, 200, 200, QE::ScrollRect::ManagedClass(), 3},
    };
    for (const auto& c : cases)
    {
        tollan::Ref<QE::GameObject> root = Keep(c.build(NoSprites()));
        ASSERT_NE(root.Get(), nullptr) << c.name;
        EXPECT_EQ(Name(root), c.name);
        ExpectVector(Rect(root)->get_sizeDelta(), c.w, c.h, c.name);
        // The lookup by runtime type takes three steps: class to type, type to type object, and
        // that object to GetComponent.
        EXPECT_NE(root->GetComponent(tollan::GetTypeObject(tollan::GetClassType(c.component))).Get(), nullptr) << c.name;
        EXPECT_EQ(root->get_transform()->get_childCount(), c.children) << c.name;
        std::vector<std::string> undrawable;
        CollectUndrawable(root, undrawable);
        // Compared with an empty vector instead of asking empty(), so that a failure prints the
        // names of the objects that lack a renderer.
        EXPECT_EQ(undrawable, std::vector<std::string>{}) << c.name << ": each graphic draws through a canvas renderer";
    }
    tollan::Ref<QE::GameObject> panel = Keep(QE::ControlFactory::buildPanel(NoSprites()));
    ExpectVector(Rect(panel)->get_anchorMax(), 1, 1, "a panel fills its parent");
    // The alpha has to be 0.392 itself. A neighbouring 8-bit fraction such as 100 / 255 = 0.392157
    // is off by more than the tolerance of 1e-6 and would fail.
    ExpectColour(Get<QE::Image>(panel)->Virtualget_color(), QE::Color{1, 1, 1, 0.392f}, "the panel colour");
    QE::Text* text = Get<QE::Text>(Keep(QE::ControlFactory::buildText(NoSprites())));
    EXPECT_EQ(tollan::StringToUTF8(text->Virtualget_text()), "New Text");
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIControlFactory, SliderToggleAndScrollbarAreWiredToTheirParts)
{
    tollan::Ref<QE::GameObject> sliderRoot = Keep(QE::ControlFactory::buildSlider(NoSprites()));
    QE::Slider* slider = Get<QE::Slider>(sliderRoot);
    // The slider's children are the background, the fill's area and the handle's area, in that
    // order. Fill and handle each sit one level further down, inside their area, so a change in
    // the order of building breaks these indices.
    tollan::Ref<QE::GameObject> fill = Child(Child(sliderRoot, 1), 0);
    tollan::Ref<QE::GameObject> handle = Child(Child(sliderRoot, 2), 0);
    EXPECT_EQ(Name(Child(sliderRoot, 0)), "Background");
    EXPECT_EQ(Name(fill), "Fill");
    EXPECT_EQ(Name(handle), "Handle");
    // Wiring is checked by address: the slider must refer to the very rect found in the hierarchy,
    // not to one with equal values.
    EXPECT_EQ(slider->get_fill().Get(), Rect(fill));
    EXPECT_EQ(slider->get_handle().Get(), Rect(handle));
    // The state graphic is held as a Graphic, so the image is cast to that base to compare like
    // with like.
    EXPECT_EQ(slider->get_stateGraphic().Get(), static_cast<QE::Graphic*>(Get<QE::Image>(handle)));
    EXPECT_EQ(slider->get_direction(), QE::SliderDirection::IncreasesRight);
    EXPECT_EQ(int32_t(Get<QE::Image>(handle)->get_type()), 0) << "the knob keeps the simple type";
    ExpectVector(Rect(Child(sliderRoot, 1))->get_anchoredPosition(), -5, 0, "fill area position");
    // A negative size delta is an inset from the span of the anchors and not a width: the area is
    // 20 narrower than that span and exactly as high.
    ExpectVector(Rect(Child(sliderRoot, 1))->get_sizeDelta(), -20, 0, "fill area size");

    tollan::Ref<QE::GameObject> toggleRoot = Keep(QE::ControlFactory::buildToggle(NoSprites()));
    QE::Toggle* toggle = Get<QE::Toggle>(toggleRoot);
    tollan::Ref<QE::GameObject> box = Child(toggleRoot, 0);
    tollan::Ref<QE::GameObject> label = Child(toggleRoot, 1);
    EXPECT_TRUE(toggle->get_switchedOn());
    // The toggle uses two graphics for two purposes. The check mark is the image on the box's
    // child, while the state graphic, checked next, is the box itself.
    EXPECT_EQ(toggle->get_checkmark().Get(), static_cast<QE::Graphic*>(Get<QE::Image>(Child(box, 0))));
    EXPECT_EQ(toggle->get_stateGraphic().Get(), static_cast<QE::Graphic*>(Get<QE::Image>(box)));
    ExpectVector(Rect(box)->get_anchoredPosition(), 10, -10, "box position");
    EXPECT_EQ(tollan::StringToUTF8(Get<QE::Text>(label)->Virtualget_text()), "Toggle");
    // Corner offsets (23, 1) and (-5, -2) on full anchors: 28 narrower and 3 lower, moved by half of each.
    ExpectVector(Rect(label)->get_sizeDelta(), -28, -3, "label size");
    // The shift is half the sum of the two corner offsets: (23 - 5) / 2 = 9 and (1 - 2) / 2 =
    // -0.5. The size is their difference: -5 - 23 = -28 and -2 - 1 = -3.
    ExpectVector(Rect(label)->get_anchoredPosition(), 9, -0.5f, "label position");

    tollan::Ref<QE::GameObject> barRoot = Keep(QE::ControlFactory::buildScrollbar(NoSprites()));
    QE::Scrollbar* bar = Get<QE::Scrollbar>(barRoot);
    // The handle is two levels down, inside the sliding area that is the bar's one child.
    tollan::Ref<QE::GameObject> barHandle = Child(Child(barRoot, 0), 0);
    EXPECT_EQ(bar->get_handle().Get(), Rect(barHandle));
    EXPECT_EQ(bar->get_stateGraphic().Get(), static_cast<QE::Graphic*>(Get<QE::Image>(barHandle)));
    ExpectVector(Rect(Child(barRoot, 0))->get_sizeDelta(), -20, -20, "sliding area");
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIControlFactory, TheInputFieldAndTheScrollViewAreWiredToTheirParts)
{
    tollan::Ref<QE::GameObject> fieldRoot = Keep(QE::ControlFactory::buildInputField(NoSprites()));
    QE::InputField* field = Get<QE::InputField>(fieldRoot);
    tollan::Ref<QE::GameObject> placeholder = Child(fieldRoot, 0);
    tollan::Ref<QE::GameObject> textObject = Child(fieldRoot, 1);
    EXPECT_EQ(Name(placeholder), "Placeholder");
    EXPECT_EQ(Name(textObject), "Text");
    QE::Text* text = Get<QE::Text>(textObject);
    QE::Text* hint = Get<QE::Text>(placeholder);
    EXPECT_EQ(field->get_textView().Get(), text);
    EXPECT_EQ(field->get_emptyHint().Get(), static_cast<QE::Graphic*>(hint));
    EXPECT_FALSE(text->get_richText());
    EXPECT_EQ(hint->get_fontStyle(), QE::FontStyle::Italic);
    EXPECT_NEAR(hint->Virtualget_color().a, 0.5f, 1e-6f) << "the text's alpha halved";
    // Hint and text must cover the same area, so that typed text appears just where the hint
    // stood. With a centred pivot the numbers stand for corner offsets (10, 6) and (-10, -7): the
    // difference is (-20, -13) and half the sum is (0, -0.5).
    for (tollan::Ref<QE::GameObject> part : {placeholder, textObject})
    {
        ExpectVector(Rect(part)->get_sizeDelta(), -20, -13, "text area size");
        ExpectVector(Rect(part)->get_anchoredPosition(), 0, -0.5f, "text area position");
    }

    tollan::Ref<QE::GameObject> view = Keep(QE::ControlFactory::buildScrollView(NoSprites()));
    QE::ScrollRect* scroll = Get<QE::ScrollRect>(view);
    tollan::Ref<QE::GameObject> viewport = Child(view, 0);
    tollan::Ref<QE::GameObject> horizontal = Child(view, 1);
    tollan::Ref<QE::GameObject> vertical = Child(view, 2);
    EXPECT_EQ(Name(horizontal), "Horizontal Scrollbar");
    EXPECT_EQ(Name(vertical), "Vertical Scrollbar");
    EXPECT_EQ(scroll->get_viewArea().Get(), Rect(viewport));
    // The content hangs under the viewport and not under the view itself, which puts it below the
    // mask that is checked further down.
    EXPECT_EQ(scroll->get_contentRect().Get(), Rect(Child(viewport, 0)));
    EXPECT_EQ(scroll->get_horizontalBar().Get(), Get<QE::Scrollbar>(horizontal));
    EXPECT_EQ(scroll->get_verticalBar().Get(), Get<QE::Scrollbar>(vertical));
    // The vertical bar's value grows towards the top; a new scroll bar would otherwise keep its
    // default of growing to the right.
    EXPECT_EQ(Get<QE::Scrollbar>(vertical)->get_direction(), QE::ScrollbarDirection::IncreasesUp);
    EXPECT_EQ(scroll->get_verticalBarMode(), QE::ScrollbarShowMode::WhenNeededAndResizeView);
    EXPECT_EQ(scroll->get_horizontalBarGap(), -3.0f);
    // The content is at least 300 high, as the delta adds to the anchors' span, while the view is
    // 200 high. There is thus something to scroll vertically from the start.
    ExpectVector(Rect(Child(viewport, 0))->get_sizeDelta(), 0, 300, "content size");
    ExpectVector(Rect(horizontal)->get_sizeDelta(), 0, 20, "the horizontal bar keeps its height");
    QE::Mask* mask = Get<QE::Mask>(viewport);
    ASSERT_NE(mask, nullptr);
    // The viewport's graphic serves as the shape to clip by and is not itself shown.
    EXPECT_FALSE(mask->get_showMaskGraphic());
    ExpectColour(Get<QE::Image>(view)->Virtualget_color(), QE::Color{1, 1, 1, 0.392f}, "the view's panel colour");
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIControlFactory, ADropdownShowsTheFirstOfItsThreeOptionsOverItsInactiveTemplate)
{
    tollan::Ref<QE::GameObject> root = Keep(QE::ControlFactory::buildDropdown(NoSprites()));
    QE::Dropdown* dropdown = Get<QE::Dropdown>(root);
    ASSERT_NE(dropdown, nullptr);
    tollan::Ref<QE::GameObject> caption = Child(root, 0);
    tollan::Ref<QE::GameObject> arrow = Child(root, 1);
    tollan::Ref<QE::GameObject> listTemplate = Child(root, 2);
    // activeSelf reads the object's own flag, so this shows that the template itself was switched
    // off; the next line shows that the dropdown around it was not.
    EXPECT_FALSE(listTemplate->get_activeSelf());
    EXPECT_TRUE(root->get_activeSelf());

    EXPECT_EQ(dropdown->get_selectedIndex(), 0);
    tollan::Ref<tollan::List<QE::DropdownOption*>> options = dropdown->get_options();
    ASSERT_EQ(options->GetCount(), 3);
    std::vector<std::string> captions;
    for (int32_t i = 0; i < options->GetCount(); ++i)
        captions.push_back(tollan::StringToUTF8(options->GetItem(i)->get_caption()));
    // Comparing whole vectors checks the order along with the texts, and a failure prints both
    // lists.
    EXPECT_EQ(captions, (std::vector<std::string>{"Option A", "Option B", "Option C"}));
    QE::Text* captionText = Get<QE::Text>(caption);
    EXPECT_EQ(dropdown->get_labelText().Get(), captionText);
    EXPECT_EQ(tollan::StringToUTF8(captionText->Virtualget_text()), "Option A") << "the caption shows the first option";
    EXPECT_EQ(captionText->get_alignment(), QE::TextAnchor::MiddleLeft);
    EXPECT_EQ(dropdown->get_listTemplate().Get(), Rect(listTemplate));
    EXPECT_EQ(dropdown->get_stateGraphic().Get(), static_cast<QE::Graphic*>(Get<QE::Image>(root)));
    ExpectColour(Get<QE::Image>(root)->Virtualget_color(), QE::Color{1, 1, 1, 1}, "the body's control colour");
    // Corner offsets (10, 6) and (-25, -7) on full anchors: 35 narrower and 13 lower, moved by half of each.
    ExpectVector(Rect(caption)->get_sizeDelta(), -35, -13, "caption size");
    // Worked from the two offsets: (10 - 25) / 2 = -7.5 and (6 - 7) / 2 = -0.5 for the position,
    // -25 - 10 = -35 and -7 - 6 = -13 for the size.
    ExpectVector(Rect(caption)->get_anchoredPosition(), -7.5f, -0.5f, "caption position");
    ExpectVector(Rect(arrow)->get_anchoredPosition(), -15, 0, "arrow position");

    // The template: a viewport over the content's one row, and a vertical scrollbar at its right side.
    ASSERT_EQ(listTemplate->get_transform()->get_childCount(), 2);
    tollan::Ref<QE::GameObject> viewport = Child(listTemplate, 0);
    tollan::Ref<QE::GameObject> scrollbar = Child(listTemplate, 1);
    tollan::Ref<QE::GameObject> content = Child(viewport, 0);
    // The path runs from template to viewport to content to row. The row is the one sample in the
    // content; the three options do not appear as rows here, as the list has not been opened.
    tollan::Ref<QE::GameObject> row = Child(content, 0);
    EXPECT_EQ(Name(scrollbar), "Scrollbar");
    ExpectVector(Rect(listTemplate)->get_sizeDelta(), 0, 150, "template size");
    ExpectVector(Rect(listTemplate)->get_anchoredPosition(), 0, 2, "template position");
    ExpectVector(Rect(viewport)->get_sizeDelta(), -18, 0, "viewport size");
    ExpectVector(Rect(content)->get_sizeDelta(), 0, 28, "content size");
    ExpectVector(Rect(scrollbar)->get_sizeDelta(), 20, 0, "the bar keeps its width");
    QE::ScrollRect* scroll = Get<QE::ScrollRect>(listTemplate);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->get_contentRect().Get(), Rect(content));
    EXPECT_EQ(scroll->get_viewArea().Get(), Rect(viewport));
    // The list scrolls vertically alone, which is why the template has one bar where the scroll
    // view has two.
    EXPECT_FALSE(scroll->get_scrollsHorizontally());
    EXPECT_EQ(scroll->get_movement(), QE::ScrollMovement::HardStop);
    EXPECT_EQ(scroll->get_verticalBar().Get(), Get<QE::Scrollbar>(scrollbar));
    EXPECT_EQ(Get<QE::Scrollbar>(scrollbar)->get_direction(), QE::ScrollbarDirection::IncreasesUp);
    EXPECT_EQ(scroll->get_verticalBarGap(), -3.0f);
    ASSERT_NE(Get<QE::Mask>(viewport), nullptr);
    EXPECT_FALSE(Get<QE::Mask>(viewport)->get_showMaskGraphic());

    // The row: a switched-on toggle over its background, its check mark and its label.
    ASSERT_EQ(row->get_transform()->get_childCount(), 3);
    tollan::Ref<QE::GameObject> rowBackground = Child(row, 0);
    // The label is the row's third child; the check mark at index 1 is a sibling of the background
    // here, whereas in the standalone toggle it sits inside the box.
    tollan::Ref<QE::GameObject> rowLabel = Child(row, 2);
    QE::Toggle* rowToggle = Get<QE::Toggle>(row);
    ASSERT_NE(rowToggle, nullptr);
    EXPECT_TRUE(rowToggle->get_switchedOn());
    EXPECT_EQ(rowToggle->get_stateGraphic().Get(), static_cast<QE::Graphic*>(Get<QE::Image>(rowBackground)));
    EXPECT_EQ(rowToggle->get_checkmark().Get(), static_cast<QE::Graphic*>(Get<QE::Image>(Child(row, 1))));
    ExpectColour(Get<QE::Image>(rowBackground)->Virtualget_color(), QE::Color{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1},
                 "the row's colour");
    QE::Text* rowText = Get<QE::Text>(rowLabel);
    // The dropdown refers to a text inside its own template. Replacing the template therefore
    // means setting this reference as well, or it would still point into the old one.
    EXPECT_EQ(dropdown->get_templateRowText().Get(), rowText);
    EXPECT_EQ(tollan::StringToUTF8(rowText->Virtualget_text()), "Option A");
    ExpectColour(rowText->Virtualget_color(), QE::Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}, "the row label colour");
    ExpectVector(Rect(rowLabel)->get_sizeDelta(), -30, -3, "row label size");
    // The same rule read backwards: size (-30, -3) at (5, -0.5) stands for corner offsets (20, 1)
    // and (-10, -2), since 20 - 10 = 10 halves to 5 and 1 - 2 = -1 halves to -0.5.
    ExpectVector(Rect(rowLabel)->get_anchoredPosition(), 5, -0.5f, "row label position");
    EXPECT_EQ(Exceptions(), std::vector<std::string>{});
}

TEST_F(UIControlFactory, ChildrenTakeTheParentsLayerAndSoDoTheirs)
{
    tollan::Ref<QE::GameObject> parent = Keep(QE::ControlFactory::makeRootObject(tollan::NewString("Holder"), QE::Vector2{10, 10}));
    // Set before a child is attached, and to something other than 0: a new object has layer 0, as
    // the loose one below shows, so with 0 the checks would pass even if nothing were passed on.
    parent->set_layer(5);
    // Not handed to Keep, because the next call puts it under the kept parent.
    tollan::Ref<QE::GameObject> slider = QE::ControlFactory::buildSlider(NoSprites());
    QE::ControlFactory::parentAndMatch(slider, parent);
    EXPECT_EQ(slider->get_transform()->get_parent().Get(), parent->get_transform().Get());
    EXPECT_EQ(slider->get_layer(), 5);
    EXPECT_EQ(Child(slider, 0)->get_layer(), 5);
    EXPECT_EQ(Child(Child(slider, 2), 0)->get_layer(), 5) << "the handle, two levels down";
    tollan::Ref<QE::GameObject> dropdown = QE::ControlFactory::buildDropdown(NoSprites());
    QE::ControlFactory::parentAndMatch(dropdown, parent);
    tollan::Ref<QE::GameObject> listTemplate = Child(dropdown, 2);
    // From the template the indices lead to viewport, content, row and label, so the label is five
    // levels below the dropdown. The layer must reach it although the template is inactive.
    EXPECT_EQ(Child(Child(Child(Child(listTemplate, 0), 0), 0), 2)->get_layer(), 5) << "a row label inside the inactive template";
    EXPECT_EQ(Child(listTemplate, 1)->get_layer(), 5) << "the template's scrollbar";
    // Made under a parent: the child takes the layer too; a null parent leaves the object where it is.
    EXPECT_EQ(QE::ControlFactory::makeChildObject(tollan::NewString("Part"), parent)->get_layer(), 5);
    // With no parent to be destroyed along with, this object has to be kept on its own.
    tollan::Ref<QE::GameObject> loose = Keep(QE::ControlFactory::makeChildObject(tollan::NewString("Loose"), nullptr));
    EXPECT_EQ(loose->get_transform()->get_parent().Get(), nullptr);
    EXPECT_EQ(loose->get_layer(), 0);
    EXPECT_TRUE(Exceptions().empty());
}
