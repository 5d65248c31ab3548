// The control factory: the helpers that make and parent the objects of a control, and one builder per
// control kind with its sizes, colours, anchors and wiring.
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Objects.h"

namespace QuarnEngine
{
namespace
{
// One name per role; a role that recurs keeps its name.
constexpr const char* kPanelName = "Panel";
// Also the caption shown on a new button, so changing it alters both the object's name and the
// visible text.
constexpr const char* kButtonName = "Button";
constexpr const char* kTextName = "Text";
constexpr const char* kImageName = "Image";
constexpr const char* kRawImageName = "Raw Image";
constexpr const char* kSliderName = "Slider";
constexpr const char* kBackgroundName = "Background";
constexpr const char* kFillAreaName = "Fill Area";
constexpr const char* kFillName = "Fill";
constexpr const char* kHandleAreaName = "Handle Area";
constexpr const char* kHandleName = "Handle";
constexpr const char* kScrollbarName = "Scrollbar";
constexpr const char* kSlidingAreaName = "Sliding Area";
// Like the button's name, this doubles as the visible label of a new toggle.
constexpr const char* kToggleName = "Toggle";
constexpr const char* kCheckMarkName = "Check Mark";
constexpr const char* kLabelName = "Label";
constexpr const char* kInputFieldName = "Input Field";
constexpr const char* kPlaceholderName = "Placeholder";
constexpr const char* kDropdownName = "Dropdown";
constexpr const char* kArrowName = "Arrow";
constexpr const char* kTemplateName = "Template";
constexpr const char* kRowName = "Item";
constexpr const char* kRowBackgroundName = "Item Background";
constexpr const char* kRowCheckMarkName = "Item Check Mark";
constexpr const char* kRowLabelName = "Item Label";
constexpr const char* kScrollViewName = "Scroll View";
constexpr const char* kViewportName = "Viewport";
constexpr const char* kContentName = "Content";
constexpr const char* kHorizontalScrollbarName = "Horizontal Scrollbar";
constexpr const char* kVerticalScrollbarName = "Vertical Scrollbar";
constexpr const char* kDefaultText = "New Text";
constexpr const char* kPromptText = "Enter text...";
// The first entry is also written into the dropdown's template row as sample text; every entry
// becomes one option of a new dropdown.
constexpr const char* kOptionTexts[] = {"Option A", "Option B", "Option C"};
constexpr Color kRowColour{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};

// Gives null when the object has no rect transform. Objects from makeRootObject and
// makeChildObject have one from the start, but those from NewObject may not, which is why
// buildButton tests the result.
tollan::Ref<RectTransform> RectOf(tollan::Ref<GameObject> go) { return GetComponentOf<RectTransform>(go); }

void SetAnchors(tollan::Ref<RectTransform> rect, Vector2 min, Vector2 max)
{
    rect->set_anchorMin(min);
    rect->set_anchorMax(max);
}

/// Moves the lower-left corner to `offset` from its anchor, keeping the upper-right one.
void SetMinCornerOffset(tollan::Ref<RectTransform> rect, Vector2 offset)
{
    // The lower-left corner lies at position - size * pivot from its anchor, and change is how far
    // it has to travel. The size shrinks by that amount, and the position moves by the share on
    // the far side of the pivot, which holds the upper-right corner still. With size 0, position
    // 0, pivot 0.5 and offset (10, 6), the size becomes (-10, -6) and the position (5, 3).
    const Vector2 size = rect->get_sizeDelta();
    const Vector2 pivot = rect->get_pivot();
    const Vector2 position = rect->get_anchoredPosition();
    const Vector2 change{offset.x - (position.x - size.x * pivot.x), offset.y - (position.y - size.y * pivot.y)};
    rect->set_sizeDelta(Vector2{size.x - change.x, size.y - change.y});
    rect->set_anchoredPosition(Vector2{position.x + change.x * (1.0f - pivot.x), position.y + change.y * (1.0f - pivot.y)});
}

/// Moves the upper-right corner to `offset` from its anchor, keeping the lower-left one.
void SetMaxCornerOffset(tollan::Ref<RectTransform> rect, Vector2 offset)
{
    // Mirror of SetMinCornerOffset: the corner lies at position + size * (1 - pivot), the size
    // grows by the change and the position takes the pivot's share. Continuing that example with
    // offset (-10, -7), the corner is at (0, 0), so the size becomes (-20, -13) and the position
    // (0, -0.5). Calling both fixes both corners, whatever the size and position were before.
    const Vector2 size = rect->get_sizeDelta();
    const Vector2 pivot = rect->get_pivot();
    const Vector2 position = rect->get_anchoredPosition();
    const Vector2 change{offset.x - (position.x + size.x * (1.0f - pivot.x)),
                         offset.y - (position.y + size.y * (1.0f - pivot.y))};
    rect->set_sizeDelta(Vector2{size.x + change.x, size.y + change.y});
    rect->set_anchoredPosition(Vector2{position.x + change.x * pivot.x, position.y + change.y * pivot.y});
}

/// A graphic of type T with the canvas renderer it draws through (added first, once per object).
template <class T>
tollan::Ref<T> AddGraphic(tollan::Ref<GameObject> go)
{
    // The lookup keeps a second graphic on the same object from adding a second renderer.
    if (GetComponentOf<CanvasRenderer>(go).Get() == nullptr)
        AddComponentOf<CanvasRenderer>(go);
    return AddComponentOf<T>(go);
}

/// An image with the sprite, then the type and the colour when given.
tollan::Ref<Image> AddImage(tollan::Ref<GameObject> go, tollan::Ref<Sprite> sprite, const ImageType* type, const Color* colour)
{
    // A null type or colour leaves the new image with whatever it starts with, and a null sprite
    // is passed on as it is. Both pointers are read before the call returns, so they may point
    // into the statics.
    tollan::Ref<Image> image = AddGraphic<Image>(go);
    image->set_sprite(sprite);
    if (type != nullptr)
        image->set_type(*type);
    if (colour != nullptr)
        image->Virtualset_color(*colour);
    return image;
}

tollan::Ref<Text> AddText(tollan::Ref<GameObject> go, const char* text)
{
    tollan::Ref<Text> label = AddGraphic<Text>(go);
    label->Virtualset_text(tollan::NewString(text));
    return label;
}

// Unlike makeRootObject and makeChildObject, this adds no rect transform and sets no parent; the
// caller sees to both.
tollan::Ref<GameObject> NewObject(const char* name)
{
    tollan::Ref<GameObject> go = New<GameObject>();
    go->ConstructNamed(tollan::NewString(name));
    return go;
}

constexpr ImageType kSliced = ImageType::Sliced;
} // namespace

// Fills the shared sizes and colours that the builders read through Statics(), so it has to run
// before any of them. Colour channels run from 0 to 1: 50 / 255 is about 0.196, a dark grey for
// labels, while the panel colour is white at roughly 39% opacity.
void ControlFactory::StaticConstructor()
{
    Statics()->tallSize = Vector2{160.0f, 30.0f};
    Statics()->shortSize = Vector2{160.0f, 20.0f};
    Statics()->pictureSize = Vector2{100.0f, 100.0f};
    Statics()->controlColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    Statics()->panelColor = Color{1.0f, 1.0f, 1.0f, 0.392f};
    Statics()->labelColor = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
}

// The root gets no parent here, so placing the finished control in a hierarchy is left to the
// caller.
tollan::Ref<GameObject> ControlFactory::makeRootObject(tollan::String* name, Vector2 size)
{
    tollan::Ref<GameObject> go = New<GameObject>();
    go->ConstructNamed(name);
    AddComponentOf<RectTransform>(go)->set_sizeDelta(size);
    return go;
}

tollan::Ref<GameObject> ControlFactory::makeChildObject(tollan::String* name, tollan::Ref<GameObject> parent)
{
    tollan::Ref<GameObject> go = New<GameObject>();
    go->ConstructNamed(name);
    // The rect transform is added before parenting, so the child already has it when SetParent
    // runs.
    AddComponentOf<RectTransform>(go);
    parentAndMatch(go, parent);
    return go;
}

// With no existing parent the child stays unparented and keeps its own layer.
void ControlFactory::parentAndMatch(tollan::Ref<GameObject> child, tollan::Ref<GameObject> parent)
{
    if (!Exists(parent.Get()))
        return;
    // Passing false keeps the child's local placement instead of preserving its world position, so
    // the offsets a builder sets are read relative to the new parent.
    child->get_transform()->SetParent(parent->get_transform(), false);
    // The whole subtree takes the parent's layer, not just the child. This matters for a
    // scrollbar, which arrives with its sliding area and handle already attached.
    setLayerDeep(child, parent->get_layer());
}

// Walks the hierarchy depth first. The child count is read once, which holds because setting a
// layer here neither adds nor removes children.
void ControlFactory::setLayerDeep(tollan::Ref<GameObject> go, int32_t layer)
{
    go->set_layer(layer);
    tollan::Ref<Transform> transform = go->get_transform();
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        setLayerDeep(transform->GetChild(i)->get_gameObject(), layer);
}

void ControlFactory::styleLabel(tollan::Ref<Text> text) { text->Virtualset_color(Statics()->labelColor); }

tollan::Ref<GameObject> ControlFactory::buildPanel(ControlResources resources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kPanelName), Statics()->tallSize);
    tollan::Ref<RectTransform> rect = RectOf(root);
    // Anchors on opposite corners with a zero size delta make the panel fill its parent, so the
    // size given to makeRootObject above no longer counts.
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
    rect->set_anchoredPosition(Vector2{0, 0});
    rect->set_sizeDelta(Vector2{0, 0});
    AddImage(root, resources.backgroundSprite, &kSliced, &Statics()->panelColor);
    return root;
}

tollan::Ref<GameObject> ControlFactory::buildButton(ControlResources resources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kButtonName), Statics()->tallSize);
    tollan::Ref<GameObject> label = NewObject(kTextName);
    // The label is parented while it is still a bare object; its graphic and layout come later.
    parentAndMatch(label, root);
    AddImage(root, resources.baseSprite, &kSliced, &Statics()->controlColor);
    AddComponentOf<Button>(root);
    tollan::Ref<Text> text = AddText(label, kButtonName);
    text->set_alignment(TextAnchor::MiddleCenter);
    styleLabel(text);
    // The label takes its rect transform with its text where the graphic does not bring one.
    tollan::Ref<RectTransform> rect = RectOf(label);
    // The lookup must follow AddText, since adding the text may have brought a rect transform
    // along. Only when it has not is one added here.
    if (rect.Get() == nullptr)
        rect = AddComponentOf<RectTransform>(label);
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
    rect->set_sizeDelta(Vector2{0, 0});
    return root;
}

// The resources go unused because a text control needs no sprite.
tollan::Ref<GameObject> ControlFactory::buildText(ControlResources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kTextName), Statics()->tallSize);
    styleLabel(AddText(root, kDefaultText));
    return root;
}

// No sprite, type or colour is set, so the image shows its defaults until the caller assigns
// something.
tollan::Ref<GameObject> ControlFactory::buildImage(ControlResources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kImageName), Statics()->pictureSize);
    AddGraphic<Image>(root);
    return root;
}

tollan::Ref<GameObject> ControlFactory::buildRawImage(ControlResources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kRawImageName), Statics()->pictureSize);
    AddGraphic<RawImage>(root);
    return root;
}

tollan::Ref<GameObject> ControlFactory::buildSlider(ControlResources resources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kSliderName), Statics()->shortSize);
    tollan::Ref<GameObject> background = makeChildObject(tollan::NewString(kBackgroundName), root);
    tollan::Ref<GameObject> fillArea = makeChildObject(tollan::NewString(kFillAreaName), root);
    tollan::Ref<GameObject> fill = makeChildObject(tollan::NewString(kFillName), fillArea);
    tollan::Ref<GameObject> handleArea = makeChildObject(tollan::NewString(kHandleAreaName), root);
    tollan::Ref<GameObject> handle = makeChildObject(tollan::NewString(kHandleName), handleArea);

    AddImage(background, resources.backgroundSprite, &kSliced, &Statics()->controlColor);
    tollan::Ref<RectTransform> rect = RectOf(background);
    // The track covers the middle half of the height: on a root 20 high it runs from 5 to 15, 10
    // high, and it keeps that proportion when the slider is resized.
    SetAnchors(rect, Vector2{0, 0.25f}, Vector2{1, 0.75f});
    rect->set_sizeDelta(Vector2{0, 0});

    rect = RectOf(fillArea);
    SetAnchors(rect, Vector2{0, 0.25f}, Vector2{1, 0.75f});
    // The area is 20 narrower than the root and shifted 5 to the left. With a centred pivot on a
    // root 160 wide, it runs from 5 to 145.
    rect->set_anchoredPosition(Vector2{-5, 0});
    rect->set_sizeDelta(Vector2{-20, 0});

    AddImage(fill, resources.baseSprite, &kSliced, &Statics()->controlColor);
    // The fill is 10 wider than the span between its anchors. Centred, it reaches 5 beyond each
    // end, so a full bar runs from 0 to 150 and ends under the middle of the handle.
    RectOf(fill)->set_sizeDelta(Vector2{10, 0});

    rect = RectOf(handleArea);
    // Insetting the handle's travel by 10 on each side makes room for half of the 20 wide handle.
    // On a 160 wide root its centre moves between 10 and 150, so its edges stay within 0 and 160.
    rect->set_sizeDelta(Vector2{-20, 0});
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});

    tollan::Ref<Image> knob = AddImage(handle, resources.knobSprite, nullptr, &Statics()->controlColor);
    RectOf(handle)->set_sizeDelta(Vector2{20, 0});

    // The slider is added once its parts exist, because it is handed the rect transforms of the
    // fill and handle, and the knob image as the graphic that shows its state.
    tollan::Ref<Slider> slider = AddComponentOf<Slider>(root);
    slider->set_fill(RectOf(fill));
    slider->set_handle(RectOf(handle));
    slider->set_stateGraphic(knob.Get());
    slider->set_direction(SliderDirection::IncreasesRight);
    return root;
}

// Builds a horizontal bar, 160 by 20. buildDropdown and buildScrollView also use it for their
// bars, then rename, parent and re-anchor the result, so a change to the sizes or hierarchy here
// reaches those controls too.
tollan::Ref<GameObject> ControlFactory::buildScrollbar(ControlResources resources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kScrollbarName), Statics()->shortSize);
    tollan::Ref<GameObject> slidingArea = makeChildObject(tollan::NewString(kSlidingAreaName), root);
    tollan::Ref<GameObject> handle = makeChildObject(tollan::NewString(kHandleName), slidingArea);
    AddImage(root, resources.backgroundSprite, &kSliced, &Statics()->controlColor);
    tollan::Ref<Image> handleImage = AddImage(handle, resources.baseSprite, &kSliced, &Statics()->controlColor);
    tollan::Ref<RectTransform> rect = RectOf(slidingArea);
    // The inset of 20 on both axes is given back by the handle's extra 20 below. On a 160 by 20
    // root the sliding area is 140 by 0, and a handle anchored across all of it measures 160 by
    // 20, the full bar. The handle therefore never gets shorter than 20 along the bar, however
    // small its anchor span.
    rect->set_sizeDelta(Vector2{-20, -20});
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
    RectOf(handle)->set_sizeDelta(Vector2{20, 20});
    tollan::Ref<Scrollbar> scrollbar = AddComponentOf<Scrollbar>(root);
    scrollbar->set_handle(RectOf(handle));
    scrollbar->set_stateGraphic(handleImage.Get());
    return root;
}

tollan::Ref<GameObject> ControlFactory::buildToggle(ControlResources resources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kToggleName), Statics()->shortSize);
    tollan::Ref<GameObject> background = makeChildObject(tollan::NewString(kBackgroundName), root);
    // The check mark is a child of the box, not of the root, so it follows the box when that is
    // moved.
    tollan::Ref<GameObject> checkMark = makeChildObject(tollan::NewString(kCheckMarkName), background);
    tollan::Ref<GameObject> label = makeChildObject(tollan::NewString(kLabelName), root);
    tollan::Ref<Toggle> toggle = AddComponentOf<Toggle>(root);
    toggle->set_switchedOn(true);
    tollan::Ref<Image> box = AddImage(background, resources.baseSprite, &kSliced, &Statics()->controlColor);
    tollan::Ref<Image> tick = AddImage(checkMark, resources.tickSprite, nullptr, nullptr);
    styleLabel(AddText(label, kToggleName));
    toggle->set_checkmark(tick.Get());
    toggle->set_stateGraphic(box.Get());

    tollan::Ref<RectTransform> rect = RectOf(background);
    SetAnchors(rect, Vector2{0, 1}, Vector2{0, 1});
    // The box is pinned to the top-left corner. Its centre at (10, -10) with a size of 20 puts its
    // left and top edges flush with the root.
    rect->set_anchoredPosition(Vector2{10, -10});
    rect->set_sizeDelta(Vector2{20, 20});
    rect = RectOf(checkMark);
    SetAnchors(rect, Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f});
    rect->set_anchoredPosition(Vector2{0, 0});
    rect->set_sizeDelta(Vector2{20, 20});
    rect = RectOf(label);
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
    // The text starts at 23, which leaves a gap of 3 after the 20 wide box, and stops 5 short of
    // the right edge. On a 160 by 20 root that makes 132 by 17.
    SetMinCornerOffset(rect, Vector2{23, 1});
    SetMaxCornerOffset(rect, Vector2{-5, -2});
    return root;
}

tollan::Ref<GameObject> ControlFactory::buildInputField(ControlResources resources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kInputFieldName), Statics()->tallSize);
    tollan::Ref<GameObject> placeholder = makeChildObject(tollan::NewString(kPlaceholderName), root);
    tollan::Ref<GameObject> textObject = makeChildObject(tollan::NewString(kTextName), root);
    AddImage(root, resources.textBoxSprite, &kSliced, &Statics()->controlColor);
    tollan::Ref<InputField> field = AddComponentOf<InputField>(root);

    tollan::Ref<Text> text = AddText(textObject, "");
    // With rich text off, markup typed by the user shows as plain characters instead of being
    // applied.
    text->set_richText(false);
    styleLabel(text);

    tollan::Ref<Text> hint = AddText(placeholder, kPromptText);
    hint->set_fontStyle(FontStyle::Italic);
    // Read after styleLabel, so the hint takes the label colour at half its opacity: an alpha of 1
    // becomes 0.5. Reading it earlier would copy the text's unstyled colour.
    Color faded = text->Virtualget_color();
    faded.a *= 0.5f;
    hint->Virtualset_color(faded);

    // The typed text and the hint get identical insets, so the hint sits exactly where typing will
    // appear. On a 160 by 30 root each is 140 by 17.
    for (tollan::Ref<GameObject> part : {textObject, placeholder})
    {
        tollan::Ref<RectTransform> rect = RectOf(part);
        SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
        rect->set_sizeDelta(Vector2{0, 0});
        SetMinCornerOffset(rect, Vector2{10, 6});
        SetMaxCornerOffset(rect, Vector2{-10, -7});
    }
    field->set_textView(text);
    field->set_emptyHint(hint.Get());
    return root;
}

// The root holds the caption, the arrow and a list template. The template nests viewport, content
// and one sample row, with a scrollbar beside the viewport. Objects are made first, then
// components are added and wired, and the layout is applied last.
tollan::Ref<GameObject> ControlFactory::buildDropdown(ControlResources resources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kDropdownName), Statics()->tallSize);
    tollan::Ref<GameObject> caption = makeChildObject(tollan::NewString(kLabelName), root);
    tollan::Ref<GameObject> arrow = makeChildObject(tollan::NewString(kArrowName), root);
    tollan::Ref<GameObject> listTemplate = makeChildObject(tollan::NewString(kTemplateName), root);
    tollan::Ref<GameObject> viewport = makeChildObject(tollan::NewString(kViewportName), listTemplate);
    tollan::Ref<GameObject> content = makeChildObject(tollan::NewString(kContentName), viewport);
    tollan::Ref<GameObject> row = makeChildObject(tollan::NewString(kRowName), content);
    tollan::Ref<GameObject> rowBackground = makeChildObject(tollan::NewString(kRowBackgroundName), row);
    tollan::Ref<GameObject> rowCheckMark = makeChildObject(tollan::NewString(kRowCheckMarkName), row);
    tollan::Ref<GameObject> rowLabel = makeChildObject(tollan::NewString(kRowLabelName), row);

    tollan::Ref<GameObject> scrollbar = buildScrollbar(resources);
    scrollbar->set_name(tollan::NewString(kScrollbarName));
    parentAndMatch(scrollbar, listTemplate);
    GetComponentOf<Scrollbar>(scrollbar)->ChangeDirection(ScrollbarDirection::IncreasesUp, true);
    tollan::Ref<RectTransform> rect = RectOf(scrollbar);
    SetAnchors(rect, Vector2{1, 0}, Vector2{1, 1});
    rect->set_pivot(Vector2{1, 1});
    // The width is kept as ChangeDirection left it, so this has to come after the turn: the bar is
    // built 160 wide, and reading it earlier would keep that length as the width. The zero height
    // makes the bar follow the template's full height.
    rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, 0});

    tollan::Ref<Text> rowText = AddText(rowLabel, "");
    styleLabel(rowText);
    rowText->set_alignment(TextAnchor::MiddleLeft);
    // The row background has no sprite, just a flat near-white fill; 245 / 255 is about 0.96.
    tollan::Ref<Image> rowImage = AddImage(rowBackground, nullptr, nullptr, &kRowColour);
    tollan::Ref<Image> rowTick = AddImage(rowCheckMark, resources.tickSprite, nullptr, nullptr);
    tollan::Ref<Toggle> rowToggle = AddComponentOf<Toggle>(row);
    rowToggle->set_stateGraphic(rowImage.Get());
    rowToggle->set_checkmark(rowTick.Get());
    rowToggle->set_switchedOn(true);

    AddImage(listTemplate, resources.baseSprite, &kSliced, nullptr);
    tollan::Ref<ScrollRect> scroll = AddComponentOf<ScrollRect>(listTemplate);
    scroll->set_contentRect(RectOf(content));
    scroll->set_viewArea(RectOf(viewport));
    // Rows stretch to the content's width, so the list scrolls vertically and is given just a
    // vertical bar.
    scroll->set_scrollsHorizontally(false);
    scroll->set_movement(ScrollMovement::HardStop);
    scroll->set_verticalBar(GetComponentOf<Scrollbar>(scrollbar));
    scroll->set_verticalBarMode(ScrollbarShowMode::WhenNeededAndResizeView);
    scroll->set_verticalBarGap(-3.0f);

    // The image added next supplies the mask's shape; with showMaskGraphic off it clips the rows
    // without being drawn itself.
    AddComponentOf<Mask>(viewport)->set_showMaskGraphic(false);
    AddImage(viewport, resources.maskSprite, &kSliced, nullptr);

    tollan::Ref<Text> captionText = AddText(caption, "");
    styleLabel(captionText);
    captionText->set_alignment(TextAnchor::MiddleLeft);
    AddImage(arrow, resources.arrowSprite, nullptr, nullptr);

    tollan::Ref<Image> body = AddImage(root, resources.baseSprite, &kSliced, &Statics()->controlColor);
    tollan::Ref<Dropdown> dropdown = AddComponentOf<Dropdown>(root);
    dropdown->set_stateGraphic(body.Get());
    dropdown->set_listTemplate(RectOf(listTemplate));
    dropdown->set_labelText(captionText);
    dropdown->set_templateRowText(rowText);

    rowText->Virtualset_text(tollan::NewString(kOptionTexts[0]));
    // Options are appended straight to the list that get_options hands out, not through a setter
    // on the dropdown. RefreshLabel is therefore called after the loop, so that the caption is
    // brought up to date with the finished list.
    tollan::Ref<tollan::List<DropdownOption*>> options = dropdown->get_options();
    for (const char* optionText : kOptionTexts)
    {
        tollan::Ref<DropdownOption> option = New<DropdownOption>();
        option->set_caption(tollan::NewString(optionText));
        options->Add(option.Get());
    }
    dropdown->RefreshLabel();

    rect = RectOf(caption);
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
    SetMinCornerOffset(rect, Vector2{10, 6});
    // The right inset of 25 keeps the caption clear of the arrow, which is 20 wide and centred 15
    // from the right edge, so it covers 25 to 5 from that edge.
    SetMaxCornerOffset(rect, Vector2{-25, -7});
    rect = RectOf(arrow);
    SetAnchors(rect, Vector2{1, 0.5f}, Vector2{1, 0.5f});
    rect->set_sizeDelta(Vector2{20, 20});
    rect->set_anchoredPosition(Vector2{-15, 0});
    rect = RectOf(listTemplate);
    // Anchored to the root's bottom edge with its pivot at its own top, the list hangs below the
    // control, as wide as the root and 150 high. The offset of 2 lifts its top slightly over the
    // root's lower edge.
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 0});
    rect->set_pivot(Vector2{0.5f, 1});
    rect->set_anchoredPosition(Vector2{0, 2});
    rect->set_sizeDelta(Vector2{0, 150});
    rect = RectOf(viewport);
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
    // The viewport is 18 narrower than the template. With the pivot at its top-left, the space
    // comes off the right side, where the scrollbar stands.
    rect->set_sizeDelta(Vector2{-18, 0});
    rect->set_pivot(Vector2{0, 1});
    rect = RectOf(content);
    SetAnchors(rect, Vector2{0, 1}, Vector2{1, 1});
    rect->set_pivot(Vector2{0.5f, 1});
    rect->set_anchoredPosition(Vector2{0, 0});
    // The content is 28 high around a 20 high row centred in it, which leaves 4 above and 4 below.
    // The pivot at the top makes it grow downwards when its height increases.
    rect->set_sizeDelta(Vector2{0, 28});
    rect = RectOf(row);
    SetAnchors(rect, Vector2{0, 0.5f}, Vector2{1, 0.5f});
    rect->set_sizeDelta(Vector2{0, 20});
    rect = RectOf(rowBackground);
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
    rect->set_sizeDelta(Vector2{0, 0});
    rect = RectOf(rowCheckMark);
    SetAnchors(rect, Vector2{0, 0.5f}, Vector2{0, 0.5f});
    rect->set_sizeDelta(Vector2{20, 20});
    // Centred at 10 and 20 wide, the check mark fills the first 20 of the row, which is where the
    // label below starts.
    rect->set_anchoredPosition(Vector2{10, 0});
    rect = RectOf(rowLabel);
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
    SetMinCornerOffset(rect, Vector2{20, 1});
    SetMaxCornerOffset(rect, Vector2{-10, -2});

    // The template is switched off last, once every part is in place, so the sample row does not
    // show in a closed dropdown.
    listTemplate->SetActive(false);
    return root;
}

tollan::Ref<GameObject> ControlFactory::buildScrollView(ControlResources resources)
{
    tollan::Ref<GameObject> root = makeRootObject(tollan::NewString(kScrollViewName), Vector2{200, 200});
    tollan::Ref<GameObject> viewport = makeChildObject(tollan::NewString(kViewportName), root);
    tollan::Ref<GameObject> content = makeChildObject(tollan::NewString(kContentName), viewport);

    tollan::Ref<GameObject> horizontal = buildScrollbar(resources);
    horizontal->set_name(tollan::NewString(kHorizontalScrollbarName));
    parentAndMatch(horizontal, root);
    tollan::Ref<RectTransform> rect = RectOf(horizontal);
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 0});
    rect->set_pivot(Vector2{0, 0});
    // This bar keeps the direction it was built with, so its thickness is the y size of 20, while
    // the zero width follows the bottom edge.
    rect->set_sizeDelta(Vector2{0, rect->get_sizeDelta().y});

    tollan::Ref<GameObject> vertical = buildScrollbar(resources);
    vertical->set_name(tollan::NewString(kVerticalScrollbarName));
    parentAndMatch(vertical, root);
    GetComponentOf<Scrollbar>(vertical)->ChangeDirection(ScrollbarDirection::IncreasesUp, true);
    rect = RectOf(vertical);
    SetAnchors(rect, Vector2{1, 0}, Vector2{1, 1});
    rect->set_pivot(Vector2{1, 1});
    // For the upright bar the thickness is in x, so the value is read after ChangeDirection, as in
    // buildDropdown.
    rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, 0});

    rect = RectOf(viewport);
    SetAnchors(rect, Vector2{0, 0}, Vector2{1, 1});
    // The viewport starts at the full size of the root. Making room for the bars is left to the
    // scroll rect, through the WhenNeededAndResizeView modes set below.
    rect->set_sizeDelta(Vector2{0, 0});
    rect->set_pivot(Vector2{0, 1});
    rect = RectOf(content);
    SetAnchors(rect, Vector2{0, 1}, Vector2{1, 1});
    // The content is as wide as the viewport and 300 high. In the 200 by 200 view it therefore
    // overflows by 100 vertically and not at all horizontally, so a new scroll view has something
    // to scroll in one direction.
    rect->set_sizeDelta(Vector2{0, 300});
    rect->set_pivot(Vector2{0, 1});

    tollan::Ref<ScrollRect> scroll = AddComponentOf<ScrollRect>(root);
    scroll->set_contentRect(RectOf(content));
    scroll->set_viewArea(RectOf(viewport));
    scroll->set_horizontalBar(GetComponentOf<Scrollbar>(horizontal));
    scroll->set_verticalBar(GetComponentOf<Scrollbar>(vertical));
    scroll->set_horizontalBarMode(ScrollbarShowMode::WhenNeededAndResizeView);
    scroll->set_verticalBarMode(ScrollbarShowMode::WhenNeededAndResizeView);
    scroll->set_horizontalBarGap(-3.0f);
    scroll->set_verticalBarGap(-3.0f);

    // The background uses the translucent panel colour, not the opaque control colour, so what
    // lies behind the view shows through.
    AddImage(root, resources.backgroundSprite, &kSliced, &Statics()->panelColor);
    AddComponentOf<Mask>(viewport)->set_showMaskGraphic(false);
    AddImage(viewport, resources.maskSprite, &kSliced, nullptr);
    return root;
}
} // namespace QuarnEngine
