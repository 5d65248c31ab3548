// DelayedCallManager::Update: one pass over the due part of the queue.
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"

#include "Runtime/Objects/Services/EngineClocks.h"


void DelayedCallManager::Update(int32_t mask)
{
    const EngineClocks clocks = ReadEngineClocks();
    const double now = clocks.currentTime;
    const int32_t frame = clocks.frameCount;
    ++m_PassCounter;
    const int32_t pass = m_PassCounter;

    Queue::iterator it = m_Queue.begin();
    while (it != m_Queue.end() && it->first <= now)
    {
        // Fixed before anything runs; every removal moves it off the entry it removes, so callbacks may
        // schedule and cancel freely.
        m_NextEntry = std::next(it);
        const DelayedCallEntry entry = it->second;
        if ((entry.mode & mask) != 0 && entry.passStamp != pass && entry.earliestFrame <= frame)
        {
            Object* target = Object::FindInstanceIDInMap(entry.object);
            if (target != nullptr && entry.repeating)
            {
                // Re-queued in place (no allocation), stamped with this pass so that an overdue entry
                // landing after the cursor does not run a second time in the same pass.
                Queue::node_type node = m_Queue.extract(it);
                node.key() += double(entry.repeatInterval);
                if (entry.mode & kDelayedCallWaitForNextFrame)
                    node.mapped().earliestFrame = frame + 1;
                node.mapped().passStamp = pass;
                m_Queue.insert(std::move(node));
                entry.call(target, entry.userData);
            }
            else
            {
                Queue::node_type node = m_Queue.extract(it);
                if (target != nullptr)
                    entry.call(target, entry.userData);
                if (entry.cleanup != nullptr)
                    entry.cleanup(entry.userData);
                KeepSpareNode(std::move(node));
            }
        }
        it = m_NextEntry;
    }
    m_NextEntry = m_Queue.end();
}
