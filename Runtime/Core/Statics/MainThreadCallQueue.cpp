// The main-thread call queue as a runtime static: a lock-free queue plus a pool of recycled nodes.
#include "Runtime/Core/Statics/MainThreadCallQueue.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/LockFreeQueue.h"
#include "Runtime/Core/Threads/LockFreeStack.h"

namespace
{
// Posted calls travel in nodes taken from a free stack, through a lock-free queue, to the draining
// thread, which runs and deletes each call and returns its node to the stack. The queue object
// lives in a runtime static, so it exists only between CreateRuntimeStatics and
// DestroyRuntimeStatics; posts outside that span are logged and dropped.
constexpr int kPreallocatedNodes = 8;
static_assert(sizeof(LockFreeQueueNode) == 32, "queue nodes are four pointer-sized words");

LockFreeQueueNode* AllocateNode()
{
    return static_cast<LockFreeQueueNode*>(
        AllocateLabelled(sizeof(LockFreeQueueNode), 16, kMemMessageLoop, kAllocateOptionNone, "", __LINE__));
}

class MainThreadCallQueue
{
public:
    MainThreadCallQueue() : m_Queue(CreateLockFreeQueue()), m_FreeNodes(CreateLockFreeStack())
    {
        // Without a free stack there is nowhere to keep nodes; IsUsable then reports false and the
        // public functions stay away from Post and Drain.
        if (m_FreeNodes == nullptr)
            return;
        for (int i = 0; i < kPreallocatedNodes; ++i)
        {
            if (LockFreeQueueNode* node = AllocateNode())
                m_FreeNodes->Push(node);
        }
    }

    ~MainThreadCallQueue()
    {
        // Calls still queued at shutdown are released without running.
        if (m_Queue != nullptr)
        {
            // The queue is emptied before the free stack, because recycling pushes these nodes
            // onto that stack, where the loop below frees them with the rest.
            while (LockFreeQueueNode* node = m_Queue->Dequeue())
            {
                QuarnDelete(static_cast<MainThreadCall*>(node->payload[0]), kMemMessageLoop);
                RecycleNode(node);
            }
            DestroyLockFreeQueue(m_Queue);
        }
        if (m_FreeNodes != nullptr)
        {
            LockFreeNode* node = m_FreeNodes->PopAll();
            while (node != nullptr)
            {
                // The link is read before the node holding it is freed.
                LockFreeNode* next = node->next;
                FreeLabelled(node, kMemMessageLoop);
                node = next;
            }
            DestroyLockFreeStack(m_FreeNodes);
        }
    }

    bool IsUsable() const { return m_Queue != nullptr && m_FreeNodes != nullptr; }

    // On false the call still belongs to the caller, and PostMainThreadCall deletes it. On success
    // the queue owns it.
    bool Post(MainThreadCall* call)
    {
        LockFreeQueueNode* node = static_cast<LockFreeQueueNode*>(m_FreeNodes->Pop());
        if (node == nullptr)
            node = AllocateNode(); // more calls in flight than pre-allocated nodes
        if (node == nullptr)
            return false;
        node->payload[0] = call;
        node->payload[1] = nullptr;
        node->payload[2] = nullptr;
        m_Queue->Enqueue(node);
        return true;
    }

    void Drain()
    {
        // The loop runs until the queue is empty, so a call posted from within Run is executed in
        // the same drain.
        while (LockFreeQueueNode* node = m_Queue->Dequeue())
        {
            MainThreadCall* call = static_cast<MainThreadCall*>(node->payload[0]);
            call->Run();
            QuarnDelete(call, kMemMessageLoop);
            // The node goes back only after Run, so posts made by the running call take other
            // nodes.
            RecycleNode(node);
        }
    }

private:
    void RecycleNode(LockFreeQueueNode* node)
    {
        if (m_FreeNodes != nullptr)
            m_FreeNodes->Push(node);
        else
            FreeLabelled(node, kMemMessageLoop);
    }

    LockFreeQueue* m_Queue;
    LockFreeStack* m_FreeNodes;
};

RuntimeStatic<MainThreadCallQueue>& GetCallQueueStatic()
{
    // A function-local static is built on first use, so access does not depend on the order of
    // static initialisers.
    static RuntimeStatic<MainThreadCallQueue> queue(kMemMessageLoop, "Threads", "MainThreadCallQueue",
                                                    kRuntimeStaticCreateAtStartup, 0, 16);
    return queue;
}

// Enters the queue into the runtime-static table during static initialisation.
[[maybe_unused]] RuntimeStatic<MainThreadCallQueue>& g_CallQueueRegistration = GetCallQueueStatic();
} // namespace

bool PostMainThreadCall(MainThreadCall* call)
{
    // A null call is refused without a log entry.
    if (call == nullptr)
        return false;
    MainThreadCallQueue* queue = GetCallQueueStatic().Get();
    if (queue == nullptr || !queue->IsUsable() || !queue->Post(call))
    {
        ErrorString("PostMainThreadCall: the main-thread call queue is not available; the call is dropped");
        // The call is released on failure too, so the caller must not touch it after posting,
        // whatever the result.
        QuarnDelete(call, kMemMessageLoop);
        return false;
    }
    return true;
}

void DrainMainThreadCalls()
{
    MainThreadCallQueue* queue = GetCallQueueStatic().Get();
    if (queue != nullptr && queue->IsUsable())
        queue->Drain();
}
