// One OnGUI frame of 1000 automatically laid out labels in 50 nested groups (rows and columns in turn, 20
// labels each, every group inside the one before): the layout event that records and sizes the tree, then a
// replayed event that hands every label its rectangle (a key press: this benchmark has no device to draw
// with). The peer is a plain two-pass box layout of the same tree in C++: the nodes made again each frame,
// ranges added up bottom-up, room shared out top-down, and each label's rectangle read once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "bench/ObjectBenchRuntime.h"

// The layout makes no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;
using QuarnEngine::operator""_ms;

constexpr int kGroups = 50;
constexpr int kLabelsPerGroup = 20;
constexpr float kLabelWidth = 60.0f;
constexpr float kLabelHeight = 16.0f;

void StartRuntime()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartObjectBenchRuntime();
    EngineApiTests::StartEngineApi();
    if (ScriptingDomainPtr domain = GetScriptingDomain())
        AttachScriptingThread(domain);
    CreateGUIStates();
    QE::Event::Internal_MakeMasterEventCurrent(0);
    CreateScreenManager();
    GetScreenManager().SetResolutionImmediate(1920, 1080, 0, 60);
}

/// The OnGUI body: the nested groups and their labels.
void Body(tollan::Ref<QE::GUIContent> content, tollan::Ref<QE::GUIStyle> style, float& checksum)
{
    for (int g = 0; g < kGroups; ++g)
    {
        if (g % 2 == 0)
            QE::GUIAutoLayout::OpenPlainRow(nullptr);
        else
            QE::GUIAutoLayout::OpenPlainColumn(nullptr);
        for (int i = 0; i < kLabelsPerGroup; ++i)
            checksum += QE::GUILayoutUtility::ReserveContentRect(content, style, nullptr).x;
    }
    for (int g = 0; g < kGroups; ++g)
        QE::GUILayoutUtility::CloseGroup();
}

void Pass(int64_t type, ControlIDList& ids, tollan::Ref<QE::GUIContent> content, tollan::Ref<QE::GUIStyle> style,
          float& checksum)
{
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    InputEvent& event = *state.currentEvent;
    event.type = type;
    GUIClipBeginPass(state.clip, event);
    BeginBehaviourGUI(state, ids);
    QE::GUIUtility::BeginGUI(0, 1, 1);
    Body(content, style, checksum);
    QE::GUIUtility::EndGUI(1);
    EndBehaviourGUI(state);
    GUIClipEndPass(state.clip, event);
}

void AutomaticLayout(benchmark::State& run)
{
    StartRuntime();
    tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
    style->set_fixedWidth(kLabelWidth);
    style->set_fixedHeight(kLabelHeight);
    style->set_stretchWidth(false);
    tollan::Ref<QE::GUIContent> content = QE::New<QE::GUIContent>("Label"_ms);
    ControlIDList ids;
    float checksum = 0.0f;
    for (auto _ : run)
    {
        Pass(kInputEventLayout, ids, content, style, checksum);
        Pass(kInputEventKeyDown, ids, content, style, checksum);
    }
    benchmark::DoNotOptimize(checksum);
    run.SetItemsProcessed(int64_t(run.iterations()) * kGroups * kLabelsPerGroup);
}

/// The peer's tree: a node per group and per label, children by index.
struct Box
{
    float minWidth, maxWidth, minHeight, maxHeight;
    bool vertical;
    bool group;
    int32_t firstChild, childCount;
    float x, y, width, height;
};

void Measure(std::vector<Box>& boxes, std::vector<int32_t>& children, int32_t index)
{
    Box& box = boxes[size_t(index)];
    if (!box.group)
        return;
    float minW = 0, maxW = 0, minH = 0, maxH = 0;
    for (int32_t c = 0; c < box.childCount; ++c)
    {
        const int32_t child = children[size_t(box.firstChild + c)];
        Measure(boxes, children, child);
        const Box& b = boxes[size_t(child)];
        if (box.vertical)
        {
            minW = std::max(minW, b.minWidth);
            maxW = std::max(maxW, b.maxWidth);
            minH += b.minHeight;
            maxH += b.maxHeight;
        }
        else
        {
            minW += b.minWidth;
            maxW += b.maxWidth;
            minH = std::max(minH, b.minHeight);
            maxH = std::max(maxH, b.maxHeight);
        }
    }
    box.minWidth = minW, box.maxWidth = maxW, box.minHeight = minH, box.maxHeight = maxH;
}

void Place(std::vector<Box>& boxes, std::vector<int32_t>& children, int32_t index, float x, float y, float w, float h)
{
    Box& box = boxes[size_t(index)];
    box.x = x, box.y = y, box.width = w, box.height = h;
    if (!box.group)
        return;
    const float along = box.vertical ? h : w, least = box.vertical ? box.minHeight : box.minWidth,
                most = box.vertical ? box.maxHeight : box.maxWidth;
    const float t = most > least ? std::clamp((along - least) / (most - least), 0.0f, 1.0f) : 0.0f;
    float at = box.vertical ? y : x;
    for (int32_t c = 0; c < box.childCount; ++c)
    {
        const int32_t child = children[size_t(box.firstChild + c)];
        const Box& b = boxes[size_t(child)];
        const float size = box.vertical ? b.minHeight + (b.maxHeight - b.minHeight) * t
                                        : b.minWidth + (b.maxWidth - b.minWidth) * t;
        if (box.vertical)
            Place(boxes, children, child, x, at, std::min(w, b.maxWidth), size);
        else
            Place(boxes, children, child, at, y, size, std::min(h, b.maxHeight));
        at += size;
    }
}

void HandLayout(benchmark::State& run)
{
    std::vector<Box> boxes;
    std::vector<int32_t> children;
    float checksum = 0.0f;
    for (auto _ : run)
    {
        boxes.clear();
        children.clear();
        // The tree as the requests make it: a top column, then each group with its labels and the next group.
        boxes.push_back(Box{0, 0, 0, 0, true, true, 0, 1, 0, 0, 0, 0});
        children.push_back(1);
        for (int g = 0; g < kGroups; ++g)
        {
            const int32_t group = int32_t(boxes.size());
            boxes.push_back(Box{0, 0, 0, 0, g % 2 == 1, true, int32_t(children.size()), 0, 0, 0, 0, 0});
            const int32_t first = int32_t(children.size());
            const int32_t count = kLabelsPerGroup + (g + 1 < kGroups ? 1 : 0);
            children.resize(children.size() + size_t(count));
            for (int i = 0; i < kLabelsPerGroup; ++i)
            {
                children[size_t(first + i)] = int32_t(boxes.size());
                boxes.push_back(
                    Box{kLabelWidth, kLabelWidth, kLabelHeight, kLabelHeight, false, false, 0, 0, 0, 0, 0, 0});
            }
            if (g + 1 < kGroups)
                children[size_t(first + kLabelsPerGroup)] = int32_t(boxes.size());
            boxes[size_t(group)].childCount = count;
        }
        Measure(boxes, children, 0);
        const Box& top = boxes[0];
        Place(boxes, children, 0, 0, 0, std::min(1920.0f, top.maxWidth), std::min(1080.0f, top.maxHeight));
        for (const Box& box : boxes)
            if (!box.group)
                checksum += box.x;
    }
    benchmark::DoNotOptimize(checksum);
    run.SetItemsProcessed(int64_t(run.iterations()) * kGroups * kLabelsPerGroup);
}
} // namespace

BENCHMARK(AutomaticLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
