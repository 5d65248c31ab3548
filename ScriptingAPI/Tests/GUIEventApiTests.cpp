// The managed GUI event over its native record: the display index kept within the GUI's displays, the types
// a script reads through the display's filtering, Use, PopEvent, comparison, and the master event the
// dispatcher rebinds; the GUI brackets' handling of an exception.
#include <gtest/gtest.h>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace GUIEventApiCases
{
using namespace QuarnEngine;

namespace
{
// Gives each test newly created display states. Tests that make their own events with NewEvent end
// them with Finalize, since nothing here does it for them.
class GUIEventApi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineApiTests::StartEngineApi();
        CreateGUIStates();
    }
    void TearDown() override
    {
        // An event still queued when a test ends would otherwise be popped by a later one.
        GetGUIEventManager().Clear();
        DestroyGUIStates();
    }
    static Event* NewEvent(int32_t displayIndex)
    {
        // NewObject only allocates, so the constructor is called by hand on the next line. That
        // call raises when the display index is out of range, in which case no event is returned.
        auto* made = static_cast<Event*>(static_cast<void*>(tollan::NewObject(Event::ManagedClass())));
        made->Construct(displayIndex);
        return made;
    }
    // Gives direct access to the native record, past the managed accessors and their checks. It
    // may be used only until Finalize, which sets m_Ptr to null.
    static InputEvent& Record(Event* event) { return *static_cast<InputEvent*>(event->m_Ptr); }
};

TEST_F(GUIEventApi, ADisplayIndexOutsideTheGUIsDisplaysIsRefusedAndTheOldOneStays)
{
    // These are the nearest values on either side of the accepted range, 0 to 7; the index 7 used
    // below is the last valid one.
    for (int32_t index : {-1, 8})
    {
        EXPECT_EQ(EngineApiTests::RaisedClass([&] { NewEvent(index); }), "System.ArgumentOutOfRangeException") << index;
    }
    Event* event = NewEvent(7);
    EXPECT_EQ(Record(event).displayIndex, 7);
    for (int32_t index : {-1, 8})
    {
        EXPECT_EQ(EngineApiTests::RaisedClass([&] { event->set_displayIndex(index); }),
                  "System.ArgumentOutOfRangeException")
            << index;
        // The setter checks before it writes, so the refused value never reaches the record.
        EXPECT_EQ(Record(event).displayIndex, 7);
    }
    // A record whose index came from elsewhere is read without its display's filter, never past the states.
    Record(event).displayIndex = 1000;
    Record(event).type = kInputEventKeyDown;
    EXPECT_EQ(event->get_type(), EventType::KeyDown);
    EXPECT_EQ(event->GetTypeForControl(3), EventType::KeyDown);
    event->Finalize();
    EXPECT_EQ(event->m_Ptr, nullptr);
    // After Finalize there is no record to read, so the accessor raises a managed exception
    // instead of following the null pointer.
    EXPECT_EQ(EngineApiTests::RaisedText([&] { event->get_rawType(); }), "NullReferenceException: GetRef");
}

TEST_F(GUIEventApi, TypesReadThroughTheDisplaysFilterAndUseMarksBoth)
{
    Event* event = NewEvent(0);
    GUIDisplayState& state = *GetGUIDisplayStatePtr(0);
    // With the display disabled, a repaint still reads as itself while a key press reads as
    // Ignore. The raw type skips this filter and keeps showing KeyDown.
    state.enabled = 0;
    Record(event).type = kInputEventRepaint;
    EXPECT_EQ(event->get_type(), EventType::Repaint);
    Record(event).type = kInputEventKeyDown;
    EXPECT_EQ(event->get_type(), EventType::Ignore);
    EXPECT_EQ(event->get_rawType(), EventType::KeyDown);
    EXPECT_FALSE(event->get_isKeyEvent()) << "it reads the filtered type";
    // Use changes the type in the record itself, so the raw type changes too, and Used passes the
    // filter although the display is still disabled.
    event->Use();
    EXPECT_EQ(event->get_rawType(), EventType::Used);
    EXPECT_EQ(event->get_type(), EventType::Used);
    state.enabled = 1;
    event->Finalize();
}

TEST_F(GUIEventApi, KeyEventsDifferingOnlyInModifierBit5AreEqual)
{
    Event* a = NewEvent(0);
    Event* b = NewEvent(0);
    for (Event* e : {a, b})
    {
        Record(e).type = kInputEventKeyDown;
        Record(e).keyCode = 97;
    }
    // Bit 5 has the value 32 and is left out of the comparison. Bit 0, set in the next case,
    // counts and makes the events differ.
    Record(b).modifiers = 1 << 5;
    EXPECT_TRUE(a->Equals(b));
    Record(b).modifiers = 1;
    EXPECT_FALSE(a->Equals(b));
    EXPECT_FALSE(a->Equals(nullptr));
    EXPECT_TRUE(a->Equals(a));
    // The modifiers of this event are still zero, so the hash comes from the key code alone: 97 *
    // 37 = 3589.
    EXPECT_EQ(a->GetHashCode(), 97 * 37);
    a->Finalize();
    b->Finalize();
}

TEST_F(GUIEventApi, PopEventTakesTheOldestQueuedEventAndAnEmptyQueueLeavesTheEventAlone)
{
    Event* event = NewEvent(0);
    Record(event).type = kInputEventRepaint;
    // False reports an empty queue, and the Repaint stored beforehand must survive the call.
    EXPECT_FALSE(Event::PopEvent(event));
    EXPECT_EQ(event->get_rawType(), EventType::Repaint);
    InputEvent queued(0);
    queued.type = kInputEventKeyDown;
    queued.keyCode = 13;
    GetGUIEventManager().QueueEvent(queued);
    EXPECT_TRUE(Event::PopEvent(event));
    EXPECT_EQ(event->get_keyCode(), KeyCode(13));
    // Popping removes the event from the queue as well as copying it out.
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0);
    EXPECT_EQ(EngineApiTests::RaisedText([] { Event::PopEvent(nullptr); }), "NullReferenceException: GetRef");
    event->Finalize();
}

TEST_F(GUIEventApi, TheMasterEventBecomesCurrentAndCarriesTheDisplaysRecord)
{
    Event::Internal_MakeMasterEventCurrent(3);
    Event* master = Event::get_current().Get();
    ASSERT_NE(master, nullptr);
    // The display state points at the master event's own record without owning it, so whatever is
    // written through the state is visible to the managed object at once.
    EXPECT_EQ(GetGUIDisplayStatePtr(3)->currentEvent, master->m_Ptr);
    EXPECT_FALSE(GetGUIDisplayStatePtr(3)->ownsCurrentEvent);
    // The dispatcher copies each event into it; the script reads it.
    InputEvent press(3);
    press.type = kInputEventMouseDown;
    press.mousePosition[0] = 12.0f;
    GetGUIDisplayStatePtr(3)->clip.mouseInside = true;
    SetDisplayStateEvent(*GetGUIDisplayStatePtr(3), press);
    EXPECT_EQ(master->get_type(), EventType::MouseDown);
    EXPECT_EQ(master->get_mousePosition().x, 12.0f);
    Event::Internal_MakeMasterEventCurrent(0);
    EXPECT_EQ(Event::get_current().Get(), master) << "one master event, rebound";
    // Rebinding also rewrites the display index in the shared record, here from 3 to 0.
    EXPECT_EQ(Record(master).displayIndex, 0);
}

TEST_F(GUIEventApi, TheExceptionHandlerOfAGUIPassAcceptsOnlyTheExitGUIException)
{
    // Stays null if ExitGUI raises nothing, which the assertion after the catch turns into a
    // failure.
    tollan::Object* exitGUI = nullptr;
    try
    {
        GUIUtility::ExitGUI();
    }
    catch (const tollan::ManagedException& raised)
    {
        exitGUI = raised.GetObject();
    }
    ASSERT_NE(exitGUI, nullptr);
    auto* asException = static_cast<tollan::ExceptionObject*>(exitGUI);
    EXPECT_TRUE(GUIUtility::EndGUIFromException(asException));
    auto* other = static_cast<tollan::ExceptionObject*>(tollan::CreateCoreException("InvalidOperationException", "x"));
    // The same object is refused here and accepted further down, once the exit exception is its
    // inner one, so the inner exception alone decides the outcome.
    EXPECT_FALSE(GUIUtility::EndGUIFromException(other));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(nullptr));
    // Raised for the exit: accepted through the inner exception.
    tollan::SetExceptionInnerException(other, exitGUI);
    EXPECT_TRUE(GUIUtility::EndGUIFromException(other));
    GUIUtility::BeginGUI(2, 77, 1);
    // The first argument of BeginGUI comes back as the skin mode and the second as the owner's
    // instance ID.
    EXPECT_EQ(GUIUtility::get_skinMode(), 2);
    EXPECT_EQ(GUIUtility::get_ownerInstanceID(), 77);
}
} // namespace
} // namespace GUIEventApiCases
