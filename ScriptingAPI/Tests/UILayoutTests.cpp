// Layout queries and the layout rebuilder: priorities and values of a rect's layout elements, disabled
// elements ignored, the topmost group above a change queued once a frame, passes that stop below a rect
// without layout components, and an immediate rebuild that leaves nothing queued.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;
using UIToolkitScripts::RecordingElement;
using UIToolkitScripts::RecordingGroup;
using UIToolkitScripts::SizedContent;

namespace
{
class UILayout : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        RecordingElement::Statics()->log = nullptr;
    }

    static std::string Log()
    {
        tollan::String* log = RecordingElement::Statics()->log;
        return log != nullptr ? tollan::StringToUTF8(log) : "";
    }

    static void Update() { QE::CanvasUpdateRegistry::get_instance()->PerformUpdate(); }
};
} // namespace

TEST_F(UILayout, TheHighestPriorityWithAValueWinsAndTheLargestValueWithinAPriority)
{
    struct Case
    {
        const char* what;
        float elementPreferred; // the layout element's (priority 1); below 0: no layout element
        float contentPreferred, otherPreferred; // two priority-0 sources; below 0: no value
        float contentMin;
        float expected;
    };
    const Case cases[] = {
        {"the element overrides the content", 200, 64, -1, -1, 200},
        {"an element without a value leaves the content's", -1, 64, -1, -1, 64},
        {"the preferred size is never below the minimum", -2, 30, -1, 50, 50},
        {"equal priorities: the larger value", -2, 20, 40, -1, 40},
        {"no value anywhere: 0", -1, -1, -1, -1, 0},
    };
    for (const Case& c : cases)
    {
        QE::RectTransform* rect = AddRect(c.what);
        auto* content = AddTo<SizedContent>(rect);
        content->preferredWidth = c.contentPreferred;
        content->minWidth = c.contentMin;
        auto* other = AddTo<SizedContent>(rect);
        other->preferredWidth = c.otherPreferred;
        if (c.elementPreferred > -2)
            AddTo<QE::LayoutElement>(rect)->set_preferredWidth(c.elementPreferred);
        EXPECT_EQ(QE::LayoutUtility::GetPreferredWidth(rect), c.expected) << c.what;
        EXPECT_EQ(QE::LayoutUtility::GetPreferredSize(rect, 0), c.expected) << c.what;
    }
    EXPECT_EQ(QE::LayoutUtility::GetPreferredWidth(nullptr), 0.0f);
}

TEST_F(UILayout, ADisabledElementIsIgnoredButIgnoringLayoutKeepsItsOwnSizes)
{
    QE::RectTransform* rect = AddRect("Icon");
    AddTo<SizedContent>(rect)->preferredWidth = 64;
    auto* element = AddTo<QE::LayoutElement>(rect);
    element->set_preferredWidth(200);
    element->set_ignoreLayout(true);
    EXPECT_EQ(QE::LayoutUtility::GetPreferredWidth(rect), 200.0f) << "ignoring is for the parent group's choice";
    element->set_enabled(false);
    EXPECT_EQ(QE::LayoutUtility::GetPreferredWidth(rect), 64.0f);
    EXPECT_EQ(QE::LayoutUtility::GetFlexibleWidth(rect), 0.0f);
}

TEST_F(UILayout, MarkingAChildOfAGroupQueuesTheTopmostGroupOncePerFrame)
{
    QE::RectTransform* outer = AddRect("outer");
    AddTo<RecordingGroup>(outer);
    QE::RectTransform* inner = AddRect("inner", outer);
    AddTo<RecordingGroup>(inner);
    QE::RectTransform* child = AddRect("child", inner);
    auto* element = AddTo<QE::LayoutElement>(child);
    Update();
    RecordingElement::Statics()->log = nullptr;

    QE::LayoutRebuilder::MarkLayoutForRebuild(child);
    element->set_minWidth(10); // marks the same root again
    Update();
    // One rebuild of the outer root: calculation bottom-up, control top-down, horizontal then vertical. The
    // child has a layout element but no controller, so the control pass stops at it.
    EXPECT_EQ(Log(), "inner:calc h outer:calc h outer:h inner:h inner:calc v outer:calc v outer:v inner:v");

    RecordingElement::Statics()->log = nullptr;
    QE::RectTransform* loose = AddRect("loose");
    QE::LayoutRebuilder::MarkLayoutForRebuild(loose);
    QE::LayoutRebuilder::MarkLayoutForRebuild(nullptr);
    Update();
    EXPECT_EQ(Log(), "") << "a rect without controllers or group parents queues nothing";
}

TEST_F(UILayout, TheCalculationPassStopsBelowARectWithoutLayoutElements)
{
    QE::RectTransform* root = AddRect("root");
    AddTo<RecordingGroup>(root);
    QE::RectTransform* bare = AddRect("bare", root);
    QE::RectTransform* deep = AddRect("deep", bare);
    auto* content = AddTo<SizedContent>(deep);
    QE::LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    EXPECT_EQ(content->calculated, 0);
    EXPECT_EQ(Log(), "root:calc h root:h root:calc v root:v");

    // Nothing stays queued: the next update rebuilds nothing.
    RecordingElement::Statics()->log = nullptr;
    Update();
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(QE::LayoutRebuilder::Pool()->get_activeCount(), 0) << "every rebuilder went back to the pool";
}
