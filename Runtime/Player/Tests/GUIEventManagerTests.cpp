/*
 * Drives a GUIEventManager through its public calls, with a fresh queue in each test. Events enter
 * through QueueEvent and leave oldest first through GetNextEvent, or are inspected and removed by
 * index. The button numbers act as tags that tell one event from another.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Player/Input/GUIEventManager.h"

namespace
{
InputEvent Event(int64_t type, int32_t button, int32_t display = 0)
{
    InputEvent event(display);
    event.type = type;
    event.button = button;
    return event;
}
} // namespace

TEST(GUIEventManager, QueuesInArrivalOrderAndSkipsEventsNeverQueued)
{
    GUIEventManager queue;
    queue.QueueEvent(InputEvent(0)); // empty event: type 11
    queue.QueueEvent(Event(kInputEventNeverQueued, 0));
    EXPECT_EQ(queue.GetEventCount(), 0);

    InputEvent out;
    out.button = 42;
    // On an empty queue the call returns false and leaves its output alone; the 42 would be lost
    // if it wrote an event anyway.
    EXPECT_FALSE(queue.GetNextEvent(out));
    EXPECT_EQ(out.button, 42);

    queue.QueueEvent(Event(kInputEventMouseDown, 1));
    queue.QueueEvent(Event(kInputEventMouseUp, 2));
    ASSERT_TRUE(queue.GetNextEvent(out));
    EXPECT_EQ(out.type, kInputEventMouseDown);
    EXPECT_EQ(out.button, 1);
    ASSERT_TRUE(queue.GetNextEvent(out));
    EXPECT_EQ(out.button, 2);
    EXPECT_FALSE(queue.GetNextEvent(out));
}

TEST(GUIEventManager, QueuedCopyOwnsItsCommandText)
{
    GUIEventManager queue;
    {
        // The source is destroyed at the end of this block, before the queue is read, so the text
        // that comes out must belong to the queued copy.
        InputEvent source = Event(kInputEventKeyDown, 0);
        source.SetCommandName("Copy");
        queue.QueueEvent(source);
    }
    InputEvent out;
    ASSERT_TRUE(queue.GetNextEvent(out));
    ASSERT_NE(out.commandName, nullptr);
    EXPECT_STREQ(out.commandName, "Copy");
}

TEST(GUIEventManager, RemovingFromTheHighestIndexKeepsTheOthersInOrder)
{
    GUIEventManager queue;
    for (int i = 0; i < 5; ++i)
        queue.QueueEvent(Event(kInputEventMouseDown, i));
    // Removal moves later events down, so going from the highest index keeps the lower ones valid:
    // 0 1 2 3 4 loses 3, then 1, and leaves 0 2 4.
    queue.RemoveEventAt(3);
    queue.RemoveEventAt(1);
    queue.RemoveEventAt(7); // outside: nothing
    ASSERT_EQ(queue.GetEventCount(), 3);
    EXPECT_EQ(queue.GetEventAt(0).button, 0);
    EXPECT_EQ(queue.GetEventAt(1).button, 2);
    EXPECT_EQ(queue.GetEventAt(2).button, 4);
}

TEST(GUIEventManager, FindsTheLastEventOfADisplay)
{
    GUIEventManager queue;
    EXPECT_EQ(queue.FindLastEventForDisplay(0), nullptr);
    queue.QueueEvent(Event(kInputEventMouseDown, 1, 0));
    queue.QueueEvent(Event(kInputEventMouseDown, 2, 1));
    queue.QueueEvent(Event(kInputEventMouseDown, 3, 0));
    const InputEvent* last = queue.FindLastEventForDisplay(0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->button, 3);
    EXPECT_EQ(queue.FindLastEventForDisplay(1)->button, 2);
    EXPECT_EQ(queue.FindLastEventForDisplay(2), nullptr);
    queue.Clear();
    EXPECT_EQ(queue.GetEventCount(), 0);
}
