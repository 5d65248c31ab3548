// One GUI frame of 100 OnGUI behaviours, each taking 20 control IDs per call: five queued input events (none
// used, so each reaches every behaviour after the layout pass) and the repaint, through the dispatcher with
// its display state, clip passes and depth-sorted list. The peer is a bare loop calling the same bodies the
// same number of times over the same state, without the dispatcher: the difference is what dispatch costs.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Dispatch/OnGUIDispatcher.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/GUIEventManager.h"

namespace
{
constexpr int kBehaviours = 100;
constexpr int kControls = 20;
constexpr int kQueuedEvents = 5;

struct BenchBehaviour
{
    UpdateListNode node;
    ControlIDList ids;
    InstanceID key = 0;
};
std::vector<BenchBehaviour>* gBehaviours = nullptr;

BenchBehaviour& Of(UpdateListNode& node)
{
    return *reinterpret_cast<BenchBehaviour*>(&node);
}

/// The OnGUI body: a pass with 20 focusable controls.
bool Body(BenchBehaviour& behaviour, GUIDisplayState& state)
{
    GUIClipBeginPass(state.clip, *state.currentEvent);
    BeginBehaviourGUI(state, behaviour.ids);
    int32_t sum = 0;
    for (int i = 0; i < kControls; ++i)
        sum += GetControlID(state, i, kGUIFocusKeyboard);
    benchmark::DoNotOptimize(sum);
    EndBehaviourGUI(state);
    GUIClipEndPass(state.clip, *state.currentEvent);
    return false;
}

bool Run(UpdateListNode& node, int32_t, int32_t, int32_t display)
{
    return Body(Of(node), *GetGUIDisplayStatePtr(display));
}

void MakeBehaviours(std::vector<BenchBehaviour>& behaviours)
{
    for (int i = 0; i < kBehaviours; ++i)
        behaviours[i].key = InstanceID(i + 1);
}

void QueueFrame()
{
    GUIEventManager& queue = GetGUIEventManager();
    for (int i = 0; i < kQueuedEvents; ++i)
    {
        InputEvent event(0);
        event.type = i % 2 == 0 ? kInputEventMouseDown : kInputEventKeyDown;
        event.mousePosition[0] = float(10 * i);
        queue.QueueEvent(event);
    }
}

void DispatchedFrame(benchmark::State& run)
{
    CreateGUIStates();
    std::vector<BenchBehaviour> behaviours(kBehaviours);
    MakeBehaviours(behaviours);
    gBehaviours = &behaviours;
    OnGUIDispatcher dispatcher;
    GUIBehaviourCalls calls;
    calls.displayMask = [](UpdateListNode&) { return 1; };
    calls.usesGUILayout = [](UpdateListNode&) { return true; };
    calls.runOnGUI = &Run;
    calls.controlIDList = [](UpdateListNode& n) -> ControlIDList& { return Of(n).ids; };
    calls.keyOf = [](UpdateListNode& n) { return Of(n).key; };
    calls.nodeOf = [](InstanceID key) -> UpdateListNode* { return &(*gBehaviours)[size_t(key - 1)].node; };
    dispatcher.SetBehaviourCalls(calls);
    for (BenchBehaviour& b : behaviours)
        dispatcher.RegisterGUIBehaviour(b.node);
    for (auto _ : run)
    {
        QueueFrame();
        dispatcher.ProcessQueuedGUIEvents();
        dispatcher.RepaintGUI(0);
        GetGUIEventManager().Clear();
    }
    for (BenchBehaviour& b : behaviours)
        b.node.RemoveFromList();
    DestroyGUIStates();
}
BENCHMARK(DispatchedFrame)->Unit(benchmark::kMicrosecond);

void BareLoopFrame(benchmark::State& run)
{
    CreateGUIStates();
    std::vector<BenchBehaviour> behaviours(kBehaviours);
    MakeBehaviours(behaviours);
    GUIDisplayState& state = *GetGUIDisplayStatePtr(0);
    for (auto _ : run)
    {
        QueueFrame();
        GUIEventManager& queue = GetGUIEventManager();
        // The same calls: per event a layout call and an event call for every behaviour.
        for (int e = 0; e <= kQueuedEvents; ++e)
        {
            InputEvent event = e < kQueuedEvents ? queue.GetEventAt(e) : InputEvent(0);
            if (e == kQueuedEvents)
                event.type = kInputEventRepaint;
            for (int pass = 0; pass < 2; ++pass)
                for (BenchBehaviour& b : behaviours)
                {
                    *state.currentEvent = event;
                    if (pass == 0)
                        state.currentEvent->type = kInputEventLayout;
                    Body(b, state);
                }
        }
        queue.Clear();
    }
    DestroyGUIStates();
}
BENCHMARK(BareLoopFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
