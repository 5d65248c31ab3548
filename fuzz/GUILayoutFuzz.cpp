// Automatic GUI layout from arbitrary bytes: a sequence of requests (rows, columns, fixed areas, scroll areas,
// windows, controls, fixed and stretching spaces, each with options of any kind and boxed type, sizes and
// rectangles of any value) is recorded on a layout event, then replayed on two later events with requests
// inserted and deleted, as a script whose calls differ between events makes them. Managed errors are the
// script's; a crash, an out-of-bounds read, a rectangle that is not finite reaching the clip stack, or time
// beyond linear in the requests is a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/Tollan/Exception.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/Module/GUIBindings.h"
#include "Runtime/IMGUI/Module/GUIWindowBindings.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/ArrayRef.h"
#include "ScriptingAPI/SDK/Boxing.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/FuzzWords.h"
#include "fuzz/GameFuzzRuntime.h"

// The layout makes no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;

/// A request: its kind and the words it reads its arguments from.
struct Request
{
    uint32_t kind;
    uint32_t words[6];
};
constexpr uint32_t kKinds = 12;
constexpr size_t kMaxRequests = 4096;
/// Open groups are capped so that the recursion over the tree stays shallow for the fuzzer's stack.
constexpr int kMaxNesting = 64;

void* volatile gMasterEventRecord = nullptr;

float AsFloat(uint32_t bits)
{
    float value;
    static_assert(sizeof value == sizeof bits);
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
}

QE::Rect RectOf(const uint32_t* words)
{
    return QE::Rect{AsFloat(words[0]), AsFloat(words[1]), AsFloat(words[2]), AsFloat(words[3])};
}

/// Up to three options of any kind, boxed as a float, an int, or not at all.
QuarnEngine::ArrayRef<QE::LayoutOption*> OptionsOf(uint32_t word, uint32_t value)
{
    const int32_t count = int32_t(word % 4);
    if (count == 0)
        return nullptr;
    auto options = QuarnEngine::ArrayRef<QE::LayoutOption*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t bits = word >> (2 + 7 * i);
        tollan::Object* boxed = nullptr;
        if ((bits & 0x30) == 0x10)
            boxed = QE::Box(AsFloat(value + uint32_t(i)));
        else if ((bits & 0x30) == 0x20)
            boxed = QE::Box(int32_t(value >> i));
        else if ((bits & 0x30) == 0x30)
            boxed = QE::Box(float(value % 500u));
        options[i] = QE::New<QE::LayoutOption>(QE::LayoutOptionKind(bits & 0xf), boxed);
    }
    return options;
}

tollan::Ref<QE::GUIStyle> PlainStyle(uint32_t word)
{
    tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
    style->set_stretchWidth((word & 1) != 0);
    style->set_stretchHeight((word & 2) != 0);
    style->get_outerMargin()->set_left(int32_t(word >> 4 & 7));
    style->get_contentInset()->set_top(int32_t(word >> 8 & 7));
    style->set_fixedHeight(float(word >> 12 & 15));
    return style;
}

void CheckClipFinite(const GUIDisplayState& state)
{
    for (const GUIClipEntry& entry : state.clip.entries)
    {
        const Rectf& r = entry.absoluteRect;
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
            std::abort();
    }
}

/// One request as the script's call; its managed errors are the script's.
void Make(const Request& request, int& nesting, tollan::Ref<QE::GUIStyle> bar)
{
    const uint32_t* w = request.words;
    try
    {
        switch (request.kind)
        {
        case 0:
        case 1:
            if (nesting >= kMaxNesting)
                break;
            ++nesting;
            if (request.kind == 0)
                QE::GUIAutoLayout::OpenRow(QE::GUIContent::Statics()->none, PlainStyle(w[0]), OptionsOf(w[1], w[2]));
            else
                QE::GUIAutoLayout::OpenPlainColumn(OptionsOf(w[1], w[2]));
            break;
        case 2:
            --nesting;
            QE::GUIAutoLayout::CloseRow();
            break;
        case 3:
            QE::GUILayoutUtility::ReserveSizeRect(AsFloat(w[0]), float(w[1] % 200u), PlainStyle(w[2]),
                                                 OptionsOf(w[3], w[4]));
            break;
        case 4:
            QE::GUIAutoLayout::AutoSpace(AsFloat(w[0]));
            break;
        case 5:
            QE::GUIAutoLayout::AutoStretchSpace();
            break;
        case 6:
            if (nesting >= kMaxNesting)
                break;
            ++nesting;
            QE::GUIAutoLayout::OpenPlainFixedArea(RectOf(w));
            break;
        case 7:
            --nesting;
            QE::GUIAutoLayout::CloseFixedArea();
            break;
        case 8:
            if (nesting >= kMaxNesting)
                break;
            ++nesting;
            QE::GUIAutoLayout::OpenAutoScrollArea(QE::Vector2{AsFloat(w[0]), float(w[1] % 100u)}, (w[2] & 1) != 0,
                                                  (w[2] & 2) != 0, bar, bar, QE::GUIStyle::get_noneStyle(),
                                                  OptionsOf(w[3], w[4]));
            break;
        case 9:
            --nesting;
            QE::GUIAutoLayout::CloseAutoScrollArea((w[0] & 1) != 0);
            break;
        case 10:
            QE::GUIAutoLayout::AutoWindow(int32_t(w[4] % 8u), RectOf(w), nullptr, QE::GUIContent::Statics()->none,
                                          PlainStyle(w[5]), nullptr);
            break;
        default:
            QE::GUILayoutUtility::ReserveRectRange(AsFloat(w[0]), AsFloat(w[1]), AsFloat(w[2]), AsFloat(w[3]),
                                                  PlainStyle(w[4]), OptionsOf(w[5], w[0]));
            break;
        }
    }
    catch (const tollan::ManagedException&)
    {
    }
    CheckClipFinite(GetCurrentGUIDisplayState());
}

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartGameFuzzRuntime();
    CreateGUIStates();
    QE::Event::Internal_MakeMasterEventCurrent(0);
    // The master event lives for the process; its record is held here too, as only the collector's heap (which
    // the leak checker does not read) holds the event itself.
    gMasterEventRecord = QE::Event::Statics()->s_MasterEvent->m_Ptr;
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
    CreateScreenManager();
    GetScreenManager().SetResolutionImmediate(400, 300, 0, 60);
    InstallGUIWindowCalls(true);
}

/// One pass of the requests on an event of `type`, with the window passes around it as the dispatcher runs them.
void Pass(const std::vector<Request>& requests, int64_t type, ControlIDList& ids, tollan::Ref<QE::GUIStyle> bar)
{
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    InputEvent& event = *state.currentEvent;
    event.type = type;
    event.mousePosition[0] = 30.0f;
    event.mousePosition[1] = 40.0f;
    BeginGUIWindows(state, true, true);
    event.type = type;
    GUIClipBeginPass(state.clip, event);
    BeginBehaviourGUI(state, ids);
    int nesting = 0;
    try
    {
        QE::GUIUtility::BeginGUI(0, 7, 1);
        for (const Request& request : requests)
            Make(request, nesting, bar);
        QE::GUIUtility::EndGUI(1);
    }
    catch (const tollan::ManagedException&)
    {
    }
    CheckClipFinite(state);
    EndBehaviourGUI(state);
    GUIClipReset(state.clip);
    event.type = type;
    GUIClipBeginPass(state.clip, event);
    EndGUIWindows(state, true);
    GUIClipReset(state.clip);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    FuzzWords words{data, size};
    const size_t count = std::min(kMaxRequests, size / 16);
    std::vector<Request> recorded(count);
    for (Request& request : recorded)
    {
        request.kind = words.Next() % kKinds;
        for (uint32_t& word : request.words)
            word = words.Next();
    }
    // The replay: each recorded request kept, dropped, or preceded by another, as the next words say.
    std::vector<Request> replayed;
    replayed.reserve(2 * count);
    for (const Request& request : recorded)
    {
        const uint32_t edit = words.Next();
        if (edit % 8 == 1)
            continue;
        if (edit % 8 == 2)
            replayed.push_back(Request{(edit >> 3) % kKinds, {edit, edit >> 1, edit >> 2, edit >> 3, edit >> 4, edit}});
        replayed.push_back(request);
    }
    tollan::Ref<QE::GUIStyle> bar = QE::New<QE::GUIStyle>();
    bar->set_fixedWidth(15.0f);
    bar->set_fixedHeight(15.0f);
    // One behaviour's control IDs across inputs, as a behaviour keeps them across frames (a fresh list each input
    // would file new scroll-area states under ever new IDs).
    static ControlIDList ids;
    Pass(recorded, kInputEventLayout, ids, bar);
    Pass(replayed, kInputEventKeyDown, ids, bar);
    Pass(replayed, kInputEventMouseDown, ids, bar);
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    delete state.windows;
    state.windows = nullptr;
    return 0;
}
