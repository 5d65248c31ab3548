// InputManager: key state, joystick rows, the axis queries, the per-frame update, the default axes, the
// stored layout (buttons as key names) and class registration.
#include "Runtime/Player/Input/InputManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Utilities/HashString.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
/// The meta flag of the axis list and of the fields the data may hide.
constexpr TransferMetaFlags kAxisFieldFlags = TransferMetaFlags(0x0800);
constexpr int32_t kAxisTransferVersion = 3;

// One row of the default tables. Buttons are written as key names, which MakeAxis turns into
// codes, and `type` holds an InputAxisType value.
struct DefaultAxis
{
    const char* name;
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
    int32_t axis;
};

// Rows may share a name, because the queries look through all axes that match it: "Horizontal"
// answers to the arrow keys, to A and D, and to a joystick axis. A sensitivity of 1000 takes a
// button axis from 0 to 1 in one update once dt reaches 0.001.
constexpr DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001f, 3, true, false, 0},
    {"Vertical", 0, "up", "down", "w", "s", 3, 0.001f, 3, true, false, 0},
    {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "left shift", "", "mouse 2", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "space", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Mouse X", 1, "", "", "", "", 0, 0, 0.1f, false, false, 0},
    {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1f, false, false, 1},
    {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1f, false, false, 2},
    {"Horizontal", 2, "", "", "", "", 0, 0.19f, 1, false, false, 0},
    {"Vertical", 2, "", "", "", "", 0, 0.19f, 1, false, true, 1},
    {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001f, 1000, false, false, 0},
    {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001f, 1000, false, false, 0},
};

// A row has room for two positive keys, so "Submit" takes two rows to cover return, joystick
// button 0, enter and space.
constexpr DefaultAxis kUIAxes[] = {
    {"Submit", 0, "return", "", "joystick button 0", "", 1000, 0.001f, 1000, false, false, 0},
    {"Submit", 0, "enter", "", "space", "", 1000, 0.001f, 1000, false, false, 0},
    {"Cancel", 0, "escape", "", "joystick button 1", "", 1000, 0.001f, 1000, false, false, 0},
};

// joyNum is left at 0, so the default joystick axes read row 0, the combined reading that
// ProcessInput builds.
InputAxis MakeAxis(const DefaultAxis& d)
{
    InputAxis axis;
    axis.SetName(d.name);
    axis.type = d.type;
    axis.positiveButton = KeyNameToKeyCode(d.positive);
    axis.negativeButton = KeyNameToKeyCode(d.negative);
    axis.altPositiveButton = KeyNameToKeyCode(d.altPositive);
    axis.altNegativeButton = KeyNameToKeyCode(d.altNegative);
    axis.gravity = d.gravity;
    axis.dead = d.dead;
    axis.sensitivity = d.sensitivity;
    axis.snap = d.snap;
    axis.invert = d.invert;
    axis.axis = d.axis;
    return axis;
}

// Guards the bitset accesses, since indexing a bitset beyond its size is undefined.
bool ValidKey(int32_t code)
{
    return code >= 0 && code < kKeyCodeCount;
}

/// True when the axis answers to a name of that hash and text.
bool Matches(const InputAxis& axis, uint32_t hash, const char* name, size_t length)
{
    // The hash rejects most mismatches cheaply, and the text comparison rules out collisions. The
    // length test must precede memcmp, which reads `length` bytes from the axis's name.
    return axis.GetNameHash() == hash && axis.GetName().size() == length &&
           std::memcmp(axis.GetName().c_str(), name, length) == 0;
}

/// A button stored as its key name.
template <class TransferFunction> void TransferButton(TransferFunction& transfer, int32_t& code, const char* name)
{
    // Seeded from the current code, which is what a writing transfer stores. A reading transfer
    // can replace the text, and it is then translated back into a code.
    LabelledString text(KeyCodeToKeyName(code));
    transfer.Transfer(text, name, kAxisFieldFlags);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        code = KeyNameToKeyCode(text.c_str());
}
} // namespace

template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kAxisTransferVersion);
    // A remapping pass touches no field here; it only refreshes the hash.
    if constexpr (TransferFunction::kIsRemapping)
    {
        RecomputeNameHash();
        return;
    }
    else
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        // The hash is not part of the stored data, so it has to follow the name just read, or
        // lookups would still compare the old one.
        if constexpr (TransferFunction::kIsReading)
            RecomputeNameHash();
        transfer.Transfer(descriptiveName, "descriptiveName");
        transfer.Align();
        transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
        transfer.Align();
        // The order of these calls belongs to the stored layout and differs from the member order:
        // negative comes before positive. Reordering them would change how sequential data is
        // read. The current value and rawValue are not transferred.
        TransferButton(transfer, negativeButton, "negativeButton");
        TransferButton(transfer, positiveButton, "positiveButton");
        TransferButton(transfer, altNegativeButton, "altNegativeButton");
        TransferButton(transfer, altPositiveButton, "altPositiveButton");
        transfer.Transfer(gravity, "gravity");
        transfer.Transfer(dead, "dead");
        transfer.Transfer(sensitivity, "sensitivity", kAxisFieldFlags);
        transfer.Transfer(snap, "snap");
        transfer.Transfer(invert, "invert");
        transfer.Align();
        transfer.Transfer(type, "type", kAxisFieldFlags);
        transfer.Transfer(axis, "axis");
        transfer.Transfer(joyNum, "joyNum");
    }
}

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    MakeDefaultAxes();
}

InputManager::~InputManager() = default;

void InputManager::MakeDefaultAxes()
{
    for (const DefaultAxis& axis : kDefaultAxes)
        m_Axes.push_back(MakeAxis(axis));
    AppendUIAxes();
}

void InputManager::AppendUIAxes()
{
    for (const DefaultAxis& axis : kUIAxes)
        m_Axes.push_back(MakeAxis(axis));
}

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    // MakeDefaultAxes only appends, so without this clear a reset would leave the old axes in
    // place ahead of 18 new ones.
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::CheckConsistency()
{
    ResetInput();
}

// Edges are recorded only when the held state changes, so repeated down reports for a held key add
// no new press. A press and release within one frame leave both edge bits set and the held bit
// clear.
void InputManager::SetKeyState(int32_t code, bool down)
{
    if (!ValidKey(code))
        return;
    const size_t bit = size_t(code);
    if (down)
    {
        if (!m_CurrentKeyState[bit])
            m_ThisFrameKeyDown[bit] = true;
        m_CurrentKeyState[bit] = true;
    }
    else
    {
        if (m_CurrentKeyState[bit])
            m_ThisFrameKeyUp[bit] = true;
        m_CurrentKeyState[bit] = false;
    }
}

bool InputManager::GetKey(int32_t code) const
{
    // The down edge counts as held, so a key tapped and released before the frame's update still
    // reads as held until InputEndFrame. Without it, key axes would miss such taps.
    return ValidKey(code) && (m_CurrentKeyState[size_t(code)] || m_ThisFrameKeyDown[size_t(code)]);
}

bool InputManager::GetKeyDown(int32_t code) const
{
    return ValidKey(code) && m_ThisFrameKeyDown[size_t(code)];
}

bool InputManager::GetKeyUp(int32_t code) const
{
    return ValidKey(code) && m_ThisFrameKeyUp[size_t(code)];
}

void InputManager::SetJoystickPosition(int32_t row, int32_t axis, float value)
{
    if (row < 0 || row >= kJoystickRows || axis < 0 || axis >= kJoystickAxes)
        return;
    // A value written to row 0 lasts only until the next ProcessInput, which rebuilds that row
    // from the others.
    m_JoystickPos[size_t(row)][size_t(axis)] = value;
}

float InputManager::GetJoystickPosition(int32_t row, int32_t axis) const
{
    if (row < 0 || row >= kJoystickRows || axis < 0 || axis >= kJoystickAxes)
        return 0.0f;
    return m_JoystickPos[size_t(row)][size_t(axis)];
}

// Picks one axis rather than summing: values of 0.4 and -0.7 under the same name give -0.7, sign
// included. The strict comparison is what keeps the first axis on a tie.
template <bool kRaw> float InputManager::FindAxisValue(const char* name) const
{
    if (name == nullptr)
        return 0.0f;
    const uint32_t hash = HashString(name);
    const size_t length = std::strlen(name);
    float best = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (!Matches(axis, hash, name, length))
            continue;
        // For mouse and joystick axes even the raw query returns `value`, because their rawValue
        // has had no sensitivity applied and, for joysticks, no clamp or dead zone.
        const float value = kRaw && axis.type == kAxisKeyOrButton ? axis.rawValue : axis.value;
        if (std::fabs(value) > std::fabs(best))
            best = value;
    }
    return best;
}

float InputManager::GetAxis(const char* name) const
{
    return FindAxisValue<false>(name);
}

float InputManager::GetAxisRaw(const char* name) const
{
    return FindAxisValue<true>(name);
}

// Runs `test` on the four button codes of each matching axis and stops at the first success. With
// keyAxesOnly set, mouse and joystick axes are skipped even if they have buttons assigned.
template <class Test> bool InputManager::AnyButton(const char* name, bool keyAxesOnly, Test test) const
{
    if (name == nullptr)
        return false;
    const uint32_t hash = HashString(name);
    const size_t length = std::strlen(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (!Matches(axis, hash, name, length) || (keyAxesOnly && axis.type != kAxisKeyOrButton))
            continue;
        if (test(axis.positiveButton) || test(axis.negativeButton) || test(axis.altPositiveButton) ||
            test(axis.altNegativeButton))
            return true;
    }
    return false;
}

bool InputManager::GetButton(const char* name) const
{
    // Passing false lets buttons set on mouse and joystick axes count as held, whereas the two
    // edge queries below consider key axes only.
    return AnyButton(name, false, [this](int32_t code) { return GetKey(code); });
}

bool InputManager::GetButtonDown(const char* name) const
{
    return AnyButton(name, true, [this](int32_t code) { return GetKeyDown(code); });
}

bool InputManager::GetButtonUp(const char* name) const
{
    return AnyButton(name, true, [this](int32_t code) { return GetKeyUp(code); });
}

void InputManager::ProcessInput()
{
    // Row 0 holds, per axis, the reading of largest magnitude over all joysticks; the lower number wins ties.
    std::array<float, kJoystickAxes>& combined = m_JoystickPos[0];
    // Row 0 still holds the previous frame's result. Left in place, an old peak would beat smaller
    // new readings and the axis would stick.
    combined.fill(0.0f);
    // Starts at 1 because row 0 is the output. Readings of 0.3 in row 1 and -0.6 in row 2 combine
    // to -0.6. This has to finish before the axes update, as those with joyNum 0 read the result.
    for (size_t row = 1; row < size_t(kJoystickRows); ++row)
        for (size_t j = 0; j < size_t(kJoystickAxes); ++j)
            if (std::fabs(m_JoystickPos[row][j]) > std::fabs(combined[j]))
                combined[j] = m_JoystickPos[row][j];

    const TimeManager* time = GetTimeManager();
    // Without a time manager dt is 0: key axes stop ramping, though snapping still works, while
    // mouse and joystick axes are unaffected because they do not use dt.
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, dt);
}

// Held keys and joystick values survive the frame and stay until a new report changes them.
// Calling this before the frame's queries have run would lose that frame's presses and releases.
void InputManager::InputEndFrame()
{
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    std::fill(std::begin(m_MouseDelta), std::end(m_MouseDelta), 0.0f);
}

void InputManager::ResetInput()
{
    for (InputAxis& axis : m_Axes)
        axis.value = axis.rawValue = 0.0f;
    // Held keys are dropped without an up edge, so GetKeyUp does not report them. If a key is
    // still physically down, the next down report counts as a new press.
    m_CurrentKeyState.reset();
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    for (auto& row : m_JoystickPos)
        row.fill(0.0f);
    std::fill(std::begin(m_MouseDelta), std::end(m_MouseDelta), 0.0f);
}

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kTransferVersion);
    if constexpr (TransferFunction::kIsRemapping)
    {
        // Like the axis's own remapping branch, this rebuilds hashes only and leaves the axis list
        // as it is.
        for (InputAxis& axis : m_Axes)
            axis.RecomputeNameHash();
        return;
    }
    else
    {
        // The axis list is the only member of this class that is stored; key bits, mouse and
        // joystick state, and the composition text are runtime state.
        transfer.Transfer(m_Axes, "m_Axes", kAxisFieldFlags);
        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // Data of the first layout predates the UI axes.
            if (transfer.IsVersionAtMost(1))
                AppendUIAxes();
        }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(InputManager)

InputManager* GetInputManager()
{
    Object* manager = GetManagerBySlot(kInputManagerSlot);
    // The class check makes the static_cast below valid: an object of another class in the slot
    // yields null, just like an empty slot.
    if (manager == nullptr || manager->GetDynamicClassID() != InputManager::kClassID)
        return nullptr;
    return static_cast<InputManager*>(manager);
}

namespace
{
// Handed to the class registration below as a callback, not called directly in this code.
void InitializeInputManagerClass()
{
    BuildKeyNameMap();
}
} // namespace

QUARN_REGISTER_CLASS(InputManager, InputManager, &InitializeInputManagerClass, nullptr, nullptr)
