// The style state and rectangle offset handles: standalone ones own and free their record, borrowed ones
// write their style's record and free nothing, and a handle without a record raises "GetRef".
#include <gtest/gtest.h>

#include "Platform/Tollan/Object.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace QE = QuarnEngine;
using QE::Color;

namespace
{
// Makes managed handles in both ways: New gives one that owns its record, Borrow one that points
// into a record held elsewhere.
class StylePartApi : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }
    template <class T> static T* New()
    {
        auto* made = static_cast<T*>(static_cast<void*>(tollan::NewObject(T::ManagedClass())));
        // NewObject only allocates; Construct gives the handle its record.
        made->Construct();
        return made;
    }
    template <class T> static T* Borrow(tollan::Object* style, void* record)
    {
        auto* made = static_cast<T*>(static_cast<void*>(tollan::NewObject(T::ManagedClass())));
        // `record` must outlive the handle, which keeps the bare pointer.
        made->Construct(style, record);
        return made;
    }
};

TEST_F(StylePartApi, AStandaloneOffsetStartsAtZeroAndSumsItsEdges)
{
    QE::RectOffset* offset = New<QE::RectOffset>();
    EXPECT_EQ(offset->get_horizontal(), 0);
    EXPECT_EQ(offset->get_vertical(), 0);
    offset->set_left(3);
    offset->set_right(4);
    offset->set_top(-2);
    // 3 + 4 = 7 across; vertically -2 + 0 = -2, so negative edges are summed without clamping.
    EXPECT_EQ(offset->get_horizontal(), 7);
    EXPECT_EQ(offset->get_vertical(), -2);
    EXPECT_EQ(tollan::StringToUTF8(offset->ToString()), "RectOffset (l:3 r:4 t:-2 b:0)");
    // Finalize is called directly, so the release can be checked without waiting for a collection.
    // It clears the pointer, and later reads and writes raise an exception.
    offset->Finalize();
    EXPECT_EQ(offset->m_Ptr, nullptr);
    EXPECT_EQ(EngineApiTests::RaisedText([&] { offset->get_left(); }), "NullReferenceException: GetRef");
    EXPECT_EQ(EngineApiTests::RaisedText([&] { offset->set_bottom(1); }), "NullReferenceException: GetRef");
}

TEST_F(StylePartApi, BorrowedHandlesWriteTheStylesRecordAndFreeNothing)
{
    GUIStyle style;
    // The owner parameter is a plain object, so any managed object will do; the records themselves
    // belong to the local `style`.
    tollan::Object* owner = tollan::NewObject(QE::RectOffset::ManagedClass());
    QE::RectOffset* border = Borrow<QE::RectOffset>(owner, &style.m_Border);
    border->set_left(12);
    EXPECT_EQ(style.m_Border.m_Left, 12);
    border->Finalize();
    // The record is a member of a stack object, so freeing it here would corrupt memory.
    EXPECT_EQ(border->m_Ptr, &style.m_Border) << "a borrowed handle frees nothing";

    QE::GUIStyleState* hover = Borrow<QE::GUIStyleState>(owner, &style.m_Hover);
    hover->set_textColor(Color{0.5f, 0.25f, 1.0f, 1.0f});
    // 0.25 is exact in a float, so plain equality holds.
    EXPECT_EQ(style.m_Hover.m_TextColor.g, 0.25f);
    EXPECT_EQ(hover->get_background().Get(), nullptr);
    hover->Finalize();
    EXPECT_EQ(hover->m_Ptr, &style.m_Hover);
}

TEST_F(StylePartApi, AStandaloneStateHasNoBackgroundAndOpaqueBlackText)
{
    QE::GUIStyleState* state = New<QE::GUIStyleState>();
    const Color text = state->get_textColor();
    EXPECT_EQ(text.r, 0.0f);
    EXPECT_EQ(text.g, 0.0f);
    EXPECT_EQ(text.b, 0.0f);
    EXPECT_EQ(text.a, 1.0f);
    EXPECT_EQ(state->get_background().Get(), nullptr);
    // An ID naming no texture resolves to null, with or without loading.
    static_cast<::GUIStyleState*>(state->m_Ptr)->m_Background = 123456;
    EXPECT_EQ(state->get_background().Get(), nullptr);
    // A handle made around the record without a source style reads it and frees nothing.
    QE::GUIStyleState* around = QE::GUIStyleState::ProduceGUIStyleStateFromDeserialization(nullptr, state->m_Ptr).Get();
    EXPECT_EQ(around->get_background().Get(), nullptr);
    around->Finalize();
    // Reading through the owner shows that the record survived the other handle's Finalize.
    EXPECT_EQ(state->get_textColor().a, 1.0f);
    state->Finalize();
    EXPECT_EQ(EngineApiTests::RaisedText([&] { state->get_textColor(); }), "NullReferenceException: GetRef");
}
} // namespace
