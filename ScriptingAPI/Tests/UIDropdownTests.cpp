// The dropdown: the caption of the selected option, the index clamped into the options and announced, the
// template checked at each open attempt until it passes, the open list (rows in option order with the first
// at the top, the selected one on and selected, linked for navigation, mirrored to stay inside the canvas,
// over a blocker), and the close (by a row, the blocker or a cancel) that destroys the list a fixed time of
// real time later, at time scale 0 too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tollan/String.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
std::string TextOf(tollan::String* text) { return text != nullptr ? tollan::StringToUTF8(text) : "<null>"; }

class UIDropdowns : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        m_System = AddUIComponent<QE::EventSystem>("EventSystem");
        m_CanvasRect = AddRect("Canvas");
        m_CanvasRect->set_sizeDelta(QE::Vector2{400.0f, 300.0f});
        ASSERT_NE(AddTo<QE::Canvas>(m_CanvasRect), nullptr);
    }
    void TearDown() override
    {
        m_Time->SetTimeScale(1.0f);
        QE::EventSystem::set_activeSystem(nullptr);
        // The canvas goes whole, before the objects are deleted one by one: its release walks its hierarchy.
        QE::Object::DestroyImmediate(m_CanvasRect->get_gameObject(), false);
        UIToolkitFixture::TearDown();
    }
    /// A dropdown of 160 × 30 at `y` in the canvas, with a caption text, a list template of 160 × 100 below
    /// it (content, a 20 high row toggle with its text), the options given and index 0; a listener counts
    /// its changes.
    QE::Dropdown* Make(std::vector<const char*> captions, float y = 100.0f, bool withRow = true)
    {
        QE::RectTransform* rect = AddRect("Dropdown", m_CanvasRect);
        rect->set_sizeDelta(QE::Vector2{160.0f, 30.0f});
        rect->set_anchoredPosition(QE::Vector2{0.0f, y});
        auto* dropdown = AddTo<QE::Dropdown>(rect);
        m_Caption = AddTo<QE::Text>(AddRect("Caption", rect));
        dropdown->set_labelText(m_Caption);

        QE::RectTransform* list = AddRect("Template", rect);
        list->set_anchorMin(QE::Vector2{0.0f, 0.0f});
        list->set_anchorMax(QE::Vector2{1.0f, 0.0f});
        list->set_pivot(QE::Vector2{0.5f, 1.0f});
        list->set_anchoredPosition(QE::Vector2{0.0f, 2.0f});
        list->set_sizeDelta(QE::Vector2{0.0f, 100.0f});
        QE::RectTransform* content = AddRect("Content", list);
        content->set_anchorMin(QE::Vector2{0.0f, 1.0f});
        content->set_anchorMax(QE::Vector2{1.0f, 1.0f});
        content->set_pivot(QE::Vector2{0.5f, 1.0f});
        content->set_sizeDelta(QE::Vector2{0.0f, 28.0f});
        QE::RectTransform* row = AddRect("Row", content);
        row->set_anchorMin(QE::Vector2{0.0f, 0.5f});
        row->set_anchorMax(QE::Vector2{1.0f, 0.5f});
        row->set_sizeDelta(QE::Vector2{0.0f, 20.0f});
        if (withRow)
            AddTo<QE::Toggle>(row);
        auto* rowText = AddTo<QE::Text>(AddRect("Row Text", row));
        dropdown->set_templateRowText(rowText);
        dropdown->set_listTemplate(list);
        list->get_gameObject()->SetActive(false);

        tollan::Ref<tollan::List<tollan::String*>> names = tollan::List<tollan::String*>::New();
        for (const char* caption : captions)
            names->Add(tollan::NewString(caption));
        dropdown->AddCaptions(names);
        m_Changes = AddTo<UIToolkitScripts::IndexListener>(rect);
        dropdown->get_onSelectionChanged()->AddListener(
            QE::BindMethod<QE::EventAction1<int32_t>>(m_Changes, "OnIndex"));
        return dropdown;
    }
    static tollan::Ref<QE::PointerData> Click(QE::EventSystem* system)
    {
        tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(system));
        data->pressedButton = QE::PointerButton::Primary;
        return data;
    }
    static std::vector<QE::DropdownRow*> Rows(QE::Dropdown* dropdown)
    {
        std::vector<QE::DropdownRow*> rows;
        for (int32_t i = 0; i < dropdown->m_Rows->GetCount(); ++i)
            rows.push_back(dropdown->m_Rows->GetItem(i));
        return rows;
    }
    /// Frames over more than the fade's 0.15 s of real time.
    void WaitOutTheFade()
    {
        RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        RunFrame();
    }

    QE::EventSystem* m_System = nullptr;
    QE::RectTransform* m_CanvasRect = nullptr;
    QE::Text* m_Caption = nullptr;
    UIToolkitScripts::IndexListener* m_Changes = nullptr;
};

TEST_F(UIDropdowns, TheIndexIsClampedIntoTheOptionsAndAnnouncedAndTheCaptionFollowsIt)
{
    QE::Dropdown* dropdown = Make({"a", "b", "c"});
    EXPECT_EQ(TextOf(m_Caption->Virtualget_text()), "a");
    struct Row
    {
        int32_t set;
        int32_t stored;
        int32_t calls; // announcements so far
        const char* caption;
    };
    const Row rows[] = {
        {1, 1, 1, "b"},
        {1, 1, 1, "b"},  // the current value: nothing
        {7, 2, 2, "c"},  // clamped
        {7, 2, 3, "c"},  // 7 is not the stored 2: announced again, unchanged
        {-4, 0, 4, "a"},
    };
    for (const Row& row : rows)
    {
        dropdown->set_selectedIndex(row.set);
        EXPECT_EQ(dropdown->get_selectedIndex(), row.stored) << row.set;
        EXPECT_EQ(m_Changes->calls, row.calls) << row.set;
        EXPECT_EQ(m_Changes->last, row.stored) << row.set;
        EXPECT_EQ(TextOf(m_Caption->Virtualget_text()), row.caption) << row.set;
    }

    // Without options nothing is stored and the caption is empty; a caption-less option shows empty too.
    dropdown->ClearOptions();
    EXPECT_EQ(TextOf(m_Caption->Virtualget_text()), "");
    dropdown->set_selectedIndex(2);
    EXPECT_EQ(dropdown->get_selectedIndex(), 0);
    EXPECT_EQ(m_Changes->calls, 4);
    tollan::Ref<tollan::List<QE::DropdownOption*>> bare = tollan::List<QE::DropdownOption*>::New();
    bare->Add(QE::New<QE::DropdownOption>().Get());
    dropdown->AddOptions(bare);
    EXPECT_EQ(TextOf(m_Caption->Virtualget_text()), "");
}

TEST_F(UIDropdowns, OpeningListsTheOptionsFirstAtTheTopWithTheSelectedOneOnAndSelected)
{
    QE::Dropdown* dropdown = Make({"a", "b", "c"});
    dropdown->set_selectedIndex(1);
    dropdown->OnPointerClicked(Click(m_System));
    ASSERT_NE(dropdown->get_openList().Get(), nullptr);
    ASSERT_NE(dropdown->get_blocker().Get(), nullptr);
    EXPECT_TRUE(Errors().empty());
    std::vector<QE::DropdownRow*> rows = Rows(dropdown);
    ASSERT_EQ(rows.size(), 3u);
    const char* names[] = {"a", "b", "c"};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(TextOf(rows[i]->get_rowText()->Virtualget_text()), names[i]);
        EXPECT_EQ(rows[i]->get_rowToggle()->get_switchedOn(), i == 1) << i;
        EXPECT_EQ(TextOf(rows[i]->get_gameObject()->get_name()), "Row " + std::to_string(i) + ": " + names[i]);
    }
    EXPECT_TRUE(QE::SameObject(m_System->get_selection(), rows[1]->get_gameObject()));
    const float a = rows[0]->get_rowRect()->get_anchoredPosition().y;
    const float b = rows[1]->get_rowRect()->get_anchoredPosition().y;
    const float c = rows[2]->get_rowRect()->get_anchoredPosition().y;
    EXPECT_FLOAT_EQ(a - b, 20.0f) << "a above b, a row's height apart";
    EXPECT_FLOAT_EQ(b - c, 20.0f);
    // Neighbours run down the list.
    EXPECT_EQ(rows[0]->get_rowToggle()->get_navigation().get_selectOnDown().Get(), rows[1]->get_rowToggle().Get());
    EXPECT_EQ(rows[2]->get_rowToggle()->get_navigation().get_selectOnUp().Get(), rows[1]->get_rowToggle().Get());
    EXPECT_EQ(rows[1]->get_rowToggle()->get_navigation().get_mode(), QE::NavigationMode::ExplicitTargets);
    // The list draws above everything, the blocker right under it.
    auto listCanvas = QE::As<QE::Canvas>(dropdown->get_openList()->GetComponent(QE::TypeOf<QE::Canvas>()));
    auto blockerCanvas = QE::As<QE::Canvas>(dropdown->get_blocker()->GetComponent(QE::TypeOf<QE::Canvas>()));
    ASSERT_NE(listCanvas.Get(), nullptr);
    ASSERT_NE(blockerCanvas.Get(), nullptr);
    EXPECT_EQ(listCanvas->get_sortingOrder(), 30000);
    EXPECT_EQ(blockerCanvas->get_sortingOrder(), 29999);
    EXPECT_FALSE(dropdown->get_listTemplate()->get_gameObject()->get_activeSelf()) << "the template stays hidden";
    // The blocker's image is drawn by a renderer of its own, so the raycasters can ask its depth every frame.
    auto blockerImage = QE::As<QE::Image>(dropdown->get_blocker()->GetComponent(QE::TypeOf<QE::Image>()));
    ASSERT_NE(blockerImage.Get(), nullptr);
    EXPECT_NE(blockerImage->get_canvasRenderer().Get(), nullptr);
    EXPECT_NO_THROW(blockerImage->get_depth());
}

TEST_F(UIDropdowns, ATemplateWithoutARowLogsAtEachAttemptUntilAValidOneIsGiven)
{
    QE::Dropdown* broken = Make({"a"}, 100.0f, false);
    broken->Open();
    broken->Open();
    EXPECT_EQ(broken->get_openList().Get(), nullptr);
    EXPECT_EQ(Errors().size(), 2u) << "one error per attempt";

    QE::Dropdown* good = Make({"a"});
    ClearLog();
    broken->set_listTemplate(good->get_listTemplate());
    broken->set_templateRowText(good->get_templateRowText());
    broken->Open();
    EXPECT_NE(broken->get_openList().Get(), nullptr);
    EXPECT_TRUE(Errors().empty());

    // Without a canvas above it a dropdown does not open.
    QE::RectTransform* loose = AddRect("Loose");
    auto* alone = AddTo<QE::Dropdown>(loose);
    alone->set_listTemplate(good->get_listTemplate());
    alone->set_templateRowText(good->get_templateRowText());
    alone->Open();
    EXPECT_EQ(alone->get_openList().Get(), nullptr);
}

TEST_F(UIDropdowns, AListThatWouldLeaveTheCanvasBelowOpensUpwards)
{
    // The canvas runs from y -150 to 150: at 100 the list fits below, at -120 it would reach -222.
    QE::Dropdown* high = Make({"a", "b", "c", "d"}, 100.0f);
    high->Open();
    ASSERT_NE(high->get_openList().Get(), nullptr);
    auto highRect = QE::As<QE::RectTransform>(high->get_openList()->get_transform());
    EXPECT_FLOAT_EQ(highRect->get_pivot().y, 1.0f);

    QE::Dropdown* low = Make({"a", "b", "c", "d"}, -120.0f);
    low->Open();
    ASSERT_NE(low->get_openList().Get(), nullptr);
    auto lowRect = QE::As<QE::RectTransform>(low->get_openList()->get_transform());
    EXPECT_FLOAT_EQ(lowRect->get_pivot().y, 0.0f) << "mirrored";
    EXPECT_FLOAT_EQ(lowRect->get_anchorMin().y, 1.0f);
    EXPECT_FLOAT_EQ(lowRect->get_anchoredPosition().y, -2.0f);
    EXPECT_FLOAT_EQ(lowRect->get_pivot().x, 0.5f) << "the other axis fits";
}

TEST_F(UIDropdowns, AChosenRowReportsOnceAndTheListGoesAfterTheFadeOfRealTimeWhilePaused)
{
    QE::Dropdown* dropdown = Make({"Level 1", "Level 2", "Level 3", "Level 4"});
    m_Time->SetTimeScale(0.0f);
    dropdown->Open();
    std::vector<QE::DropdownRow*> rows = Rows(dropdown);
    ASSERT_EQ(rows.size(), 4u);
    rows[2]->get_rowToggle()->OnPointerClicked(Click(m_System));
    EXPECT_EQ(dropdown->get_selectedIndex(), 2);
    EXPECT_EQ(m_Changes->calls, 1);
    EXPECT_EQ(TextOf(m_Caption->Virtualget_text()), "Level 3");
    EXPECT_EQ(dropdown->get_blocker().Get(), nullptr) << "the blocker goes at once";
    EXPECT_TRUE(QE::SameObject(m_System->get_selection(), dropdown->get_gameObject()));
    ASSERT_NE(dropdown->get_openList().Get(), nullptr) << "the list fades out first";
    dropdown->Open();
    EXPECT_EQ(Rows(dropdown).size(), 4u) << "no second list while the first fades";
    WaitOutTheFade();
    EXPECT_EQ(dropdown->get_openList().Get(), nullptr);
    EXPECT_TRUE(Rows(dropdown).empty());

    // The blocker closes without a change; so does a cancel on a row.
    dropdown->Open();
    ASSERT_NE(dropdown->get_blocker().Get(), nullptr);
    auto blockerButton = QE::As<QE::Button>(dropdown->get_blocker()->GetComponent(QE::TypeOf<QE::Button>()));
    ASSERT_NE(blockerButton.Get(), nullptr);
    blockerButton->OnPointerClicked(Click(m_System));
    EXPECT_EQ(dropdown->get_blocker().Get(), nullptr);
    EXPECT_EQ(dropdown->get_selectedIndex(), 2);
    EXPECT_EQ(m_Changes->calls, 1);
    WaitOutTheFade();
    dropdown->Open();
    rows = Rows(dropdown);
    ASSERT_EQ(rows.size(), 4u);
    rows[0]->OnCancelled(QE::New<QE::SystemEventData>(tollan::Ref<QE::EventSystem>(m_System)));
    EXPECT_EQ(dropdown->get_blocker().Get(), nullptr);
    WaitOutTheFade();
    EXPECT_EQ(dropdown->get_openList().Get(), nullptr);
    EXPECT_EQ(m_Changes->calls, 1);
}
} // namespace
