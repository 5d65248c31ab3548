// The dropdown's managed logic: its options and caption, the selected index clamped and announced, the
// template checked once, the open list cloned from it (rows in option order, the first at the top, linked for
// navigation, kept inside the canvas by mirroring, faded in), the blocker under it, and the close that fades
// the list out and destroys it a fixed time of real time later.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
// Shared by the fade in, the fade out and the wait in DestroyListLater. Close passes the same
// value to the last two, so the list is removed at about the time its alpha reaches 0.
constexpr float kFadeSeconds = 0.15f;
constexpr int32_t kListSortingOrder = 30000;
constexpr int32_t kCorners = 4;

template <class T>
tollan::Ref<T> ComponentOn(GameObject* gameObject)
{
    return As<T>(gameObject->GetComponent(TypeOf<T>()));
}

int32_t OptionCount(DropdownOptionList* list)
{
    tollan::List<DropdownOption*>* entries = list != nullptr ? list->get_optionEntries().Get() : nullptr;
    return entries != nullptr ? entries->GetCount() : 0;
}

void ShowIcon(Image* image, Sprite* icon)
{
    image->set_sprite(icon);
    image->set_enabled(Exists(image->get_sprite().Get()));
}

/// The one empty option, made on first use.
DropdownOption* SharedEmptyOption()
{
    // Stands in for a null entry in the options, so that RefreshLabel and AddRow can read a
    // caption and an icon without a null test. All dropdowns share the object, so it must not be
    // written to.
    Dropdown::StaticFields* statics = Dropdown::Statics();
    if (statics->s_EmptyOption.Get() == nullptr)
        statics->s_EmptyOption = New<DropdownOption>().Get();
    return statics->s_EmptyOption.Get();
}

/// Whether `child` is `root` or lies below it.
/// A new option with the caption and icon given.
tollan::Ref<DropdownOption> NewOption(tollan::String* caption, Sprite* icon)
{
    tollan::Ref<DropdownOption> option = New<DropdownOption>();
    option->set_caption(caption);
    option->set_icon(icon);
    return option;
}

// Climbs the parents starting with child itself; a null child, or running out of parents, gives
// false.
bool IsAtOrBelow(Transform* child, Transform* root)
{
    for (Transform* t = child; t != nullptr; t = t->get_parent().Get())
        if (SameObject(t, root))
            return true;
    return false;
}
} // namespace

// Options

void DropdownOption::Construct() {}
void DropdownOption::ConstructWithCaption(tollan::String* caption) { m_Caption = caption; }
void DropdownOption::ConstructWithIcon(tollan::Ref<Sprite> icon) { m_Icon = icon; }

void DropdownOption::ConstructWithBoth(tollan::String* caption, tollan::Ref<Sprite> icon)
{
    m_Caption = caption;
    m_Icon = icon;
}

tollan::String* DropdownOption::get_caption() { return m_Caption; }
void DropdownOption::set_caption(tollan::String* value) { m_Caption = value; }
tollan::Ref<Sprite> DropdownOption::get_icon() { return m_Icon; }
void DropdownOption::set_icon(tollan::Ref<Sprite> value) { m_Icon = value; }

void DropdownOptionList::Construct() { m_OptionEntries = tollan::List<DropdownOption*>::New(); }
tollan::Ref<tollan::List<DropdownOption*>> DropdownOptionList::get_optionEntries() { return m_OptionEntries; }
void DropdownOptionList::set_optionEntries(tollan::Ref<tollan::List<DropdownOption*>> value) { m_OptionEntries = value; }

void DropdownChangedEvent::Construct() { PersistentEvent1<int32_t>::Construct(); }

// Rows

void DropdownRow::Construct() {}
tollan::Ref<Text> DropdownRow::get_rowText() { return m_RowText; }
void DropdownRow::set_rowText(tollan::Ref<Text> value) { m_RowText = value; }
tollan::Ref<Image> DropdownRow::get_rowImage() { return m_RowImage; }
void DropdownRow::set_rowImage(tollan::Ref<Image> value) { m_RowImage = value; }
tollan::Ref<RectTransform> DropdownRow::get_rowRect() { return m_RowRect; }
void DropdownRow::set_rowRect(tollan::Ref<RectTransform> value) { m_RowRect = value; }
tollan::Ref<Toggle> DropdownRow::get_rowToggle() { return m_RowToggle; }
void DropdownRow::set_rowToggle(tollan::Ref<Toggle> value) { m_RowToggle = value; }

void DropdownRow::OnPointerEntered(tollan::Ref<PointerData>)
{
    if (EventSystem* system = EventSystem::get_activeSystem().Get(); Exists(system))
        system->SetSelection(get_gameObject(), system->get_selectionEventData());
}

// The row looks up its dropdown through its parents. Open puts the list beside the template, so
// the lookup succeeds when the template sits below the dropdown; when none is found, the cancel is
// ignored.
void DropdownRow::OnCancelled(tollan::Ref<SystemEventData>)
{
    auto dropdown = As<Dropdown>(GetComponentInParentOfType(TypeOf<Dropdown>()));
    if (Exists(dropdown.Get()))
        dropdown->Close();
}

void DropdownRowChoice::Construct() {}
// The new state is ignored: switching a row off also counts as choosing it, and OnRowChosen turns
// the toggle back on. That is how a click on the row already chosen closes the list.
void DropdownRowChoice::OnToggled(bool) { owner->OnRowChosen(toggle); }

// The dropdown's settings

void Dropdown::Construct()
{
    m_OptionList = New<DropdownOptionList>().Get();
    m_OnSelectionChanged = New<DropdownChangedEvent>().Get();
    m_Rows = tollan::List<DropdownRow*>::New();
    Selectable::Construct();
}

tollan::Ref<RectTransform> Dropdown::get_listTemplate() { return m_ListTemplate; }
tollan::Ref<Text> Dropdown::get_labelText() { return m_LabelText; }
tollan::Ref<Image> Dropdown::get_labelImage() { return m_LabelImage; }
tollan::Ref<Text> Dropdown::get_templateRowText() { return m_TemplateRowText; }
tollan::Ref<Image> Dropdown::get_templateRowImage() { return m_TemplateRowImage; }
tollan::Ref<DropdownChangedEvent> Dropdown::get_onSelectionChanged() { return m_OnSelectionChanged; }
void Dropdown::set_onSelectionChanged(tollan::Ref<DropdownChangedEvent> value) { m_OnSelectionChanged = value; }
int32_t Dropdown::get_selectedIndex() { return m_SelectedIndex; }
tollan::Ref<GameObject> Dropdown::get_openList() { return m_OpenList; }
tollan::Ref<GameObject> Dropdown::get_blocker() { return m_Blocker; }

void Dropdown::set_listTemplate(tollan::Ref<RectTransform> value)
{
    m_ListTemplate = value;
    RefreshLabel();
}

void Dropdown::set_labelText(tollan::Ref<Text> value)
{
    m_LabelText = value;
    RefreshLabel();
}

void Dropdown::set_labelImage(tollan::Ref<Image> value)
{
    m_LabelImage = value;
    RefreshLabel();
}

void Dropdown::set_templateRowText(tollan::Ref<Text> value)
{
    m_TemplateRowText = value;
    RefreshLabel();
}

void Dropdown::set_templateRowImage(tollan::Ref<Image> value)
{
    m_TemplateRowImage = value;
    RefreshLabel();
}

// A stored dropdown may come without its option list or entries: both are made when first needed.
tollan::Ref<tollan::List<DropdownOption*>> Dropdown::get_options()
{
    if (m_OptionList.Get() == nullptr)
        m_OptionList = New<DropdownOptionList>().Get();
    if (m_OptionList->get_optionEntries().Get() == nullptr)
        m_OptionList->set_optionEntries(tollan::List<DropdownOption*>::New());
    return m_OptionList->get_optionEntries();
}

void Dropdown::set_options(tollan::Ref<tollan::List<DropdownOption*>> value)
{
    // Called for its side effect: it makes sure m_OptionList exists before the next line
    // dereferences it. A null value is accepted, since OptionCount reads it as 0 and get_options
    // later replaces it with an empty list.
    get_options();
    m_OptionList->set_optionEntries(value);
    RefreshLabel();
}

// The index already held, or an empty list, changes nothing and announces nothing. Other values
// are clamped: with 3 options, 7 becomes 2 and -4 becomes 0, and listeners get the clamped index.
// The label is refreshed before the event, so a listener sees the new index and caption together.
void Dropdown::set_selectedIndex(int32_t value)
{
    const int32_t count = OptionCount(m_OptionList.Get());
    if (value == m_SelectedIndex || count == 0)
        return;
    m_SelectedIndex = std::clamp(value, 0, count - 1);
    RefreshLabel();
    if (DropdownChangedEvent* listeners = m_OnSelectionChanged.Get())
        listeners->InvokeEvent(m_SelectedIndex);
}

void Dropdown::AddOptions(tollan::Ref<tollan::List<DropdownOption*>> options)
{
    tollan::List<DropdownOption*>* entries = get_options().Get();
    for (int32_t i = 0; i < options->GetCount(); ++i)
        entries->Add(options->GetItem(i));
    RefreshLabel();
}

void Dropdown::AddCaptions(tollan::Ref<tollan::List<tollan::String*>> captions)
{
    tollan::List<DropdownOption*>* entries = get_options().Get();
    for (int32_t i = 0; i < captions->GetCount(); ++i)
        entries->Add(NewOption(captions->GetItem(i), nullptr).Get());
    RefreshLabel();
}

void Dropdown::AddIcons(tollan::Ref<tollan::List<Sprite*>> icons)
{
    tollan::List<DropdownOption*>* entries = get_options().Get();
    for (int32_t i = 0; i < icons->GetCount(); ++i)
        entries->Add(NewOption(nullptr, icons->GetItem(i)).Get());
    RefreshLabel();
}

void Dropdown::ClearOptions()
{
    get_options()->Clear();
    RefreshLabel();
}

// The index is clamped for reading only: with m_SelectedIndex at 5 and 3 options, the label shows
// option 2 while the field stays 5. An empty list or a null entry falls back on the shared empty
// option, which blanks the text and hides the icon.
void Dropdown::RefreshLabel()
{
    DropdownOption* option = SharedEmptyOption();
    if (const int32_t count = OptionCount(m_OptionList.Get()); count > 0)
        if (DropdownOption* chosen = get_options()->GetItem(std::clamp(static_cast<int32_t>(m_SelectedIndex), 0, count - 1)))
            option = chosen;
    if (Text* label = m_LabelText.Get(); Exists(label))
        label->Virtualset_text(option->get_caption() != nullptr ? option->get_caption() : NewString(""));
    if (Image* image = m_LabelImage.Get(); Exists(image))
        ShowIcon(image, option->get_icon().Get());
}

void Dropdown::Awake()
{
    m_FadePlayer = New<TweenPlayer<FloatTweenValue>>().Get();
    m_FadePlayer->Bind(this);
    if (Image* image = m_LabelImage.Get(); Exists(image))
        image->set_enabled(Exists(image->get_sprite().Get()));
    if (RectTransform* list = m_ListTemplate.Get(); Exists(list))
        list->get_gameObject()->SetActive(false);
}

// Receivers

void Dropdown::OnPointerClicked(tollan::Ref<PointerData>) { Open(); }
void Dropdown::OnSubmitted(tollan::Ref<SystemEventData>) { Open(); }
void Dropdown::OnCancelled(tollan::Ref<SystemEventData>) { Close(); }

// The overridable making and destroying of the list's parts

tollan::Ref<GameObject> Dropdown::MakeBlocker(tollan::Ref<Canvas> canvas)
{
    // The blocker is a transparent button over the whole canvas that closes the list when pressed.
    // It must be made after m_OpenList is set, because its sorting is copied from the list's
    // canvas.
    auto* blocker = static_cast<GameObject*>(static_cast<void*>(tollan::NewObject(GameObject::ManagedClass())));
    if (blocker == nullptr)
        return nullptr;
    blocker->ConstructNamed(NewString("Dropdown Blocker"));
    auto rect = As<RectTransform>(blocker->AddComponent(TypeOf<RectTransform>()));
    rect->SetParent(canvas->get_transform(), false);
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{1.0f, 1.0f});
    rect->set_sizeDelta(Vector2{0.0f, 0.0f});
    auto sorting = As<Canvas>(blocker->AddComponent(TypeOf<Canvas>()));
    sorting->set_overrideSorting(true);
    auto listCanvas = ComponentOn<Canvas>(m_OpenList.Get());
    if (Exists(listCanvas.Get()))
    {
        // Same layer, one order lower: with the list at 30000 the blocker gets 29999. A press on a
        // row thus reaches the row, and a press beside the list lands on the blocker.
        sorting->set_sortingLayerID(listCanvas->get_sortingLayerID());
        sorting->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    }
    blocker->AddComponent(TypeOf<GraphicRaycaster>());
    // The image is drawn (and so hit) through a renderer of its own, which adding a graphic does not bring.
    blocker->AddComponent(TypeOf<CanvasRenderer>());
    auto image = As<Image>(blocker->AddComponent(TypeOf<Image>()));
    if (Exists(image.Get()))
        image->Virtualset_color(Color{0.0f, 0.0f, 0.0f, 0.0f});
    auto button = As<Button>(blocker->AddComponent(TypeOf<Button>()));
    // The method is bound by its name, so renaming Close means changing this string too.
    if (Exists(button.Get()))
        button->get_onPressed()->AddListener(BindMethod<EventAction>(this, "Close"));
    return blocker;
}

void Dropdown::DestroyBlocker(tollan::Ref<GameObject> blocker) { Object::DestroyNow(blocker); }
tollan::Ref<GameObject> Dropdown::MakeList(tollan::Ref<GameObject> templateObject)
{
    return As<GameObject>(Object::Instantiate(templateObject));
}
void Dropdown::DestroyList(tollan::Ref<GameObject> list) { Object::DestroyNow(list); }
tollan::Ref<DropdownRow> Dropdown::MakeRow(tollan::Ref<DropdownRow> rowTemplate)
{
    return As<DropdownRow>(Object::Instantiate(rowTemplate));
}
// Empty because the rows are children of the list's content and go when the list is destroyed. An
// override that keeps rows elsewhere can release them here.
void Dropdown::DestroyRow(tollan::Ref<DropdownRow>) {}

tollan::Ref<Component> Dropdown::GetOrAddComponent(tollan::Object* type, tollan::Ref<GameObject> gameObject)
{
    tollan::Ref<Component> found = gameObject->GetComponent(type);
    if (Exists(found.Get()))
        return found;
    return gameObject->AddComponent(type);
}

// Opening

void Dropdown::PrepareTemplate()
{
    m_TemplateValid = false;
    RectTransform* templateRect = m_ListTemplate.Get();
    if (!Exists(templateRect))
    {
        Debug::LogErrorWithContext(NewString("The dropdown's list template is not assigned."), this);
        return;
    }
    GameObject* templateObject = templateRect->get_gameObject().Get();
    // The search below covers active children, so the template has to be active while it is
    // inspected. Both ways out after this point switch it off again.
    templateObject->SetActive(true);
    auto toggle = As<Toggle>(templateRect->GetComponentInActiveChildren(TypeOf<Toggle>()));
    m_TemplateValid = true;
    const char* error = nullptr;
    // The order of the tests matters: the later ones dereference toggle, which the first has shown
    // to exist. A toggle on the template's root is refused because rows are cloned under the
    // toggle's parent, which must lie inside the list. The text and image must belong to the row,
    // or its clones would have none of their own.
    if (!Exists(toggle.Get()) || SameObject(toggle->get_transform(), templateRect))
        error = "The dropdown's list template needs a child with a Toggle to serve as its row.";
    else if (!Exists(As<RectTransform>(toggle->get_transform()->get_parent()).Get()))
        error = "The parent of the dropdown's row must have a RectTransform.";
    else if (Text* rowText = m_TemplateRowText.Get(); Exists(rowText) && !IsAtOrBelow(rowText->get_transform().Get(), toggle->get_transform().Get()))
        error = "The dropdown's row text must sit on the row or below it.";
    else if (Image* rowImage = m_TemplateRowImage.Get(); Exists(rowImage) && !IsAtOrBelow(rowImage->get_transform().Get(), toggle->get_transform().Get()))
        error = "The dropdown's row image must sit on the row or below it.";
    if (error != nullptr)
    {
        m_TemplateValid = false;
        Debug::LogErrorWithContext(NewString(error), templateRect);
        templateObject->SetActive(false);
        return;
    }
    // Open finds the row inside the cloned list by this component. It also carries the references
    // to the text, image, toggle and rectangle, which point into the copy after cloning.
    auto row = As<DropdownRow>(toggle->get_gameObject()->AddComponent(TypeOf<DropdownRow>()));
    row->set_rowText(m_TemplateRowText);
    row->set_rowImage(m_TemplateRowImage);
    row->set_rowToggle(toggle);
    row->set_rowRect(As<RectTransform>(toggle->get_transform()));
    // The list gets a canvas of its own to draw over its surroundings, the raycaster makes that
    // canvas respond to the pointer, and the group supplies the alpha that SetListAlpha changes.
    auto canvas = As<Canvas>(GetOrAddComponent(TypeOf<Canvas>(), templateObject));
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(kListSortingOrder);
    GetOrAddComponent(TypeOf<GraphicRaycaster>(), templateObject);
    GetOrAddComponent(TypeOf<CanvasGroup>(), templateObject);
    templateObject->SetActive(false);
    m_TemplateValid = true;
}

void Dropdown::Open()
{
    // m_OpenList stays set until DestroyListLater clears it, so a click during the fade out, about
    // 0.15 seconds after Close, does not open a second list.
    if (!VirtualIsInEffect() || !VirtualAcceptsInteraction() || m_OpenList.Get() != nullptr)
        return;
    if (!m_TemplateValid)
    {
        PrepareTemplate();
        if (!m_TemplateValid)
            return;
    }
    tollan::Array* canvases = GetComponentsInActiveParents(TypeOf<Canvas>()).Get();
    if (canvases == nullptr || tollan::GetArrayLength(canvases) == 0)
        return;
    auto rootCanvas = As<Canvas>(static_cast<tollan::Object**>(tollan::GetArrayData(canvases))[0]);

    RectTransform* templateRect = m_ListTemplate.Get();
    GameObject* templateObject = templateRect->get_gameObject().Get();
    templateObject->SetActive(true);
    tollan::Ref<GameObject> list = VirtualMakeList(templateObject);
    if (!Exists(list.Get()))
        return;
    // Set before the list is filled, since the fade and MakeBlocker both reach the list through
    // this field.
    m_OpenList = list.Get();
    list->set_name(NewString("Dropdown List"));
    list->SetActive(true);
    auto listRect = As<RectTransform>(list->get_transform());
    listRect->SetParent(templateRect->get_parent(), false);

    auto rowTemplate = As<DropdownRow>(list->get_transform()->GetComponentInActiveChildren(TypeOf<DropdownRow>()));
    RectTransform* rowRect = Exists(rowTemplate.Get()) ? rowTemplate->get_rowRect().Get() : nullptr;
    tollan::Ref<RectTransform> content = Exists(rowRect) ? As<RectTransform>(rowRect->get_parent()) : nullptr;
    if (!Exists(content.Get()) || !Exists(rowTemplate->get_rowToggle().Get()))
    {
        // The template lost its row since it was checked: it is checked again at the next attempt.
        m_TemplateValid = false;
        VirtualDestroyList(list);
        m_OpenList = nullptr;
        templateObject->SetActive(false);
        return;
    }
    rowTemplate->get_gameObject()->SetActive(true);

    // Measured on the clone before the content is resized. Adding rowY moves the row's edges into
    // the content's space. For a content from -28 to 0 and a row from -10 to 10 with rowY -14,
    // bottomOffset is -10 + 28 - 14 = 4 and topOffset is 10 - 0 - 14 = -4: the margins below and
    // above the row, the upper one negative.
    Rect contentArea = content->get_rect();
    Rect rowArea = rowRect->get_rect();
    const float rowY = rowRect->get_localPosition().y;
    const float bottomOffset = rowArea.GetYMin() - contentArea.GetYMin() + rowY;
    const float topOffset = rowArea.GetYMax() - contentArea.GetYMax() + rowY;
    const float rowHeight = rowArea.height;

    m_Rows->Clear();
    Toggle* previous = nullptr;
    tollan::List<DropdownOption*>* options = get_options().Get();
    for (int32_t i = 0; i < options->GetCount(); ++i)
    {
        DropdownOption* option = options->GetItem(i);
        tollan::Ref<DropdownRow> row = AddRow(option != nullptr ? option : SharedEmptyOption(), rowTemplate);
        if (!Exists(row.Get()))
            continue;
        Toggle* toggle = row->get_rowToggle().Get();
        if (!Exists(toggle))
            continue;
        // Set before the listener is added: otherwise marking the current row would itself count
        // as a choice and close the list while it is being built.
        toggle->set_switchedOn(i == m_SelectedIndex);
        tollan::Ref<DropdownRowChoice> choice = New<DropdownRowChoice>();
        choice->owner = this;
        choice->toggle = toggle;
        toggle->get_onToggled()->AddListener(BindMethod<EventAction1<bool>>(choice.Get(), "OnToggled"));
        if (toggle->get_switchedOn())
            toggle->VirtualSelectThis();
        if (previous != nullptr)
        {
            // The settings are copies, so both are written back with set_navigation. With rows A,
            // B and C, the second pass links A down and right to B, and B up and left to A; the
            // third reads B again, so B keeps its link to A and gains the one to C.
            NavigationSettings before = previous->get_navigation();
            NavigationSettings now = toggle->get_navigation();
            before.set_mode(NavigationMode::ExplicitTargets);
            now.set_mode(NavigationMode::ExplicitTargets);
            before.set_selectOnDown(toggle);
            before.set_selectOnRight(toggle);
            now.set_selectOnLeft(previous);
            now.set_selectOnUp(previous);
            previous->set_navigation(before);
            toggle->set_navigation(now);
        }
        previous = toggle;
    }

    const auto rows = static_cast<float>(m_Rows->GetCount());
    Vector2 contentSize = content->get_sizeDelta();
    // Room for all rows plus both margins: with offsets 4 and -4 and three rows of 20, this is 4 +
    // 60 - (-4) = 68.
    contentSize.y = bottomOffset + rowHeight * rows - topOffset;
    content->set_sizeDelta(contentSize);
    // Read after the content has its new size. A list 150 high around a content of 68 is cut by
    // 82; when the content is taller, extra is negative and the list keeps its height.
    const float extra = listRect->get_rect().height - content->get_rect().height;
    if (extra > 0.0f)
    {
        Vector2 size = listRect->get_sizeDelta();
        size.y -= extra;
        listRect->set_sizeDelta(size);
    }

    // Inside the canvas: mirrored on each axis where a corner sticks out.
    tollan::ArrayRef<Vector3> corners = tollan::ArrayRef<Vector3>::New(kCorners);
    // The corners are taken after the shrinking, as a shorter list may fit where the full one did
    // not. Once is enough for both axes, because mirroring on one leaves the coordinates on the
    // other unchanged.
    listRect->ComputeWorldCorners(corners);
    auto canvasRect = As<RectTransform>(rootCanvas->get_transform());
    Rect canvasArea = canvasRect->get_rect();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        bool outside = false;
        for (int32_t k = 0; k < kCorners && !outside; ++k)
        {
            const Vector3 local = canvasRect->InverseTransformPoint(corners[k]);
            const float c = axis == 0 ? local.x : local.y;
            const float lo = axis == 0 ? canvasArea.GetXMin() : canvasArea.GetYMin();
            const float hi = axis == 0 ? canvasArea.GetXMax() : canvasArea.GetYMax();
            outside = c < lo || c > hi;
        }
        if (outside)
            RectTransformUtility::MirrorLayoutOnAxis(listRect, axis, false, false);
    }

    const int32_t n = m_Rows->GetCount();
    for (int32_t i = 0; i < n; ++i)
    {
        RectTransform* rect = m_Rows->GetItem(i)->get_rowRect().Get();
        if (!Exists(rect))
            continue;
        Vector2 anchorMin = rect->get_anchorMin();
        Vector2 anchorMax = rect->get_anchorMax();
        // With both vertical anchors at the content's bottom, the position below is measured from
        // there and the size delta is the row's height itself.
        anchorMin.y = 0.0f;
        anchorMax.y = 0.0f;
        rect->set_anchorMin(anchorMin);
        rect->set_anchorMax(anchorMax);
        Vector2 position = rect->get_anchoredPosition();
        // Rows are counted from the bottom, so the first option gets the largest offset. With n =
        // 3, height 20, bottomOffset 4 and pivot 0.5, row 0 lies at 4 + 40 + 10 = 54 and row 2 at
        // 4 + 0 + 10 = 14.
        position.y = bottomOffset + rowHeight * static_cast<float>(n - 1 - i) + rowHeight * rect->get_pivot().y;
        rect->set_anchoredPosition(position);
        Vector2 size = rect->get_sizeDelta();
        size.y = rowHeight;
        rect->set_sizeDelta(size);
    }

    FadeList(kFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    // The pattern row is hidden but not removed: it remains a sibling of the rows, and OnRowChosen
    // allows for it when it turns a sibling index into an option index.
    rowTemplate->get_gameObject()->SetActive(false);
    m_Blocker = VirtualMakeBlocker(rootCanvas).Get();
}

tollan::Ref<DropdownRow> Dropdown::AddRow(tollan::Ref<DropdownOption> option, tollan::Ref<DropdownRow> rowTemplate)
{
    tollan::Ref<DropdownRow> row = VirtualMakeRow(rowTemplate);
    if (!Exists(row.Get()))
        return nullptr;
    row->get_rowRect()->SetParent(rowTemplate->get_rowRect()->get_parent(), false);
    row->get_gameObject()->SetActive(true);
    // The row joins m_Rows at the end of this method, so the count read here is its own index: a
    // first option captioned Apple is named "Row 0: Apple", one without a caption "Row 0".
    std::string name = "Row " + std::to_string(m_Rows->GetCount());
    if (option->get_caption() != nullptr)
        name += ": " + ToUTF8(option->get_caption());
    row->get_gameObject()->set_name(NewString(name.c_str()));
    if (Toggle* toggle = row->get_rowToggle().Get())
        toggle->set_switchedOn(false);
    if (Text* text = row->get_rowText().Get(); Exists(text))
        text->Virtualset_text(option->get_caption());
    if (Image* image = row->get_rowImage().Get(); Exists(image))
        ShowIcon(image, option->get_icon().Get());
    m_Rows->Add(row.Get());
    return row;
}

// Fading and closing

void Dropdown::FadeList(float duration, float startAlpha, float endAlpha)
{
    if (endAlpha == startAlpha)
        return;
    FloatTweenValue tween{};
    tween.set_durationSeconds(duration);
    tween.set_fromValue(startAlpha);
    tween.set_toValue(endAlpha);
    // Unscaled time keeps the fade running when the time scale is 0, in line with the real time
    // that DestroyListLater counts.
    tween.set_useUnscaledTime(true);
    tween.AddValueListener(BindMethod<EventAction1<float>>(this, "SetListAlpha"));
    m_FadePlayer->Play(tween);
}

void Dropdown::FadeListTo(float duration, float endAlpha)
{
    if (!Exists(m_OpenList.Get()))
        return;
    auto group = ComponentOn<CanvasGroup>(m_OpenList.Get());
    // Starts from the alpha the list has now: closed during the fade in, at 0.4, it goes from 0.4
    // to 0 without first jumping to full.
    FadeList(duration, Exists(group.Get()) ? group->get_alpha() : 1.0f, endAlpha);
}

void Dropdown::SetListAlpha(float alpha)
{
    if (!Exists(m_OpenList.Get()))
        return;
    if (auto group = ComponentOn<CanvasGroup>(m_OpenList.Get()); Exists(group.Get()))
        group->set_alpha(alpha);
}

// With no list open, this still removes a blocker and selects the dropdown. The list lives on
// while it fades, but the blocker goes at once, so the rest of the canvas takes the pointer again
// without waiting. The selection returns to the dropdown because the rows are about to vanish.
void Dropdown::Close()
{
    if (m_OpenList.Get() != nullptr)
    {
        FadeListTo(kFadeSeconds, 0.0f);
        StartCoroutineOfEnumerator(DestroyListLater(kFadeSeconds));
    }
    if (m_Blocker.Get() != nullptr)
        VirtualDestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    VirtualSelectThis();
}

tollan::Object* Dropdown::DestroyListLater(float delay)
{
    const float end = Time::get_realtimeSinceStartup() + delay;
    while (Time::get_realtimeSinceStartup() < end)
        co_yield nullptr;
    // The row hook runs while the list still exists. m_OpenList is cleared last, which is what
    // lets Open work again.
    for (int32_t i = 0; i < m_Rows->GetCount(); ++i)
        if (DropdownRow* row = m_Rows->GetItem(i); Exists(row))
            VirtualDestroyRow(row);
    m_Rows->Clear();
    if (Exists(m_OpenList.Get()))
        VirtualDestroyList(m_OpenList);
    m_OpenList = nullptr;
}

void Dropdown::OnRowChosen(tollan::Ref<Toggle> toggle)
{
    if (!toggle->get_switchedOn())
        toggle->set_switchedOn(true);
    Transform* transform = toggle->get_transform().Get();
    Transform* parent = transform->get_parent().Get();
    if (parent == nullptr)
        return;
    // The pattern row is expected to be the content's first child, so the row of option 2 has
    // sibling index 3 and yields 2. The pattern row itself would give -1 and is ignored.
    const int32_t index = transform->GetSiblingIndex() - 1;
    if (index < 0)
        return;
    set_selectedIndex(index);
    Close();
}
} // namespace QuarnEngine
