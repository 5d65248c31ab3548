// The dial grid probe: seeds the engine's random numbers as it wakes, so that the grid fills the same pattern
// each run, then turns the dials through every pair of positions, (4, 6) last, one press every four frames,
// logging what the pins show after each press, and once they have moved, where they stand.
#include <cmath>
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Game/Game.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Utilities/GlobalRandom.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Script.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

constexpr uint32_t kDialGridSeed = 60;
constexpr int32_t kDialGridFirstPress = 12;
constexpr int32_t kDialGridPressFrames = 4;
constexpr int32_t kDialGridSettleFrames = 60;
/// The presses, dial A or B: each row of A's positions but the fourth is walked through all of B's six; at
/// A = 4, B stops at 5, and the walk comes back round to (4, 5) before the last press turns B to 6.
constexpr const char kDialGridWalk[] = "BBBBBBABBBBBBABBBBBBABBBBABBBBBBABBBBBBAAAAB";

Game::GridDial* ProbedDial(const char* name)
{
    QE::GameObject* object = QE::GameObject::Find(tollan::NewString(name)).Get();
    return object != nullptr ? (QE::GetComponentOf<Game::GridDial>(object)).Get() : nullptr;
}

void ProbeLog(const std::string& line)
{
    QE::Debug::Log(tollan::NewString(line.c_str()));
}
} // namespace

void DialGridProbe::Awake()
{
    SeedRandomState(GetGlobalRandomState(), kDialGridSeed);
}

void DialGridProbe::Update()
{
    Game::GridDial* dialA = ProbedDial("Dial A");
    Game::GridDial* dialB = ProbedDial("Dial B");
    if (dialA == nullptr || dialB == nullptr || dialA->grid == nullptr)
        return;
    Game::DialGridDisplay* grid = dialA->grid.Get();
    QE::ArrayRef<QE::Component*> pins(grid->pins);
    const int32_t frame = QE::Time::get_frameCount();
    if (frame == kDialGridFirstPress - 1)
    {
        // The table's second row, which the seed fixes.
        QE::ArrayRef<int32_t> cells(grid->cells);
        std::string row;
        for (int32_t c = 0; c < pins.Length(); ++c)
            row += char('0' + cells[pins.Length() + c]);
        ProbeLog("dial grid: row 2 " + row);
    }
    const int32_t press = (frame - kDialGridFirstPress) / kDialGridPressFrames;
    const int32_t presses = int32_t(sizeof kDialGridWalk) - 1;
    if (frame >= kDialGridFirstPress && (frame - kDialGridFirstPress) % kDialGridPressFrames == 0 && press < presses)
    {
        (kDialGridWalk[press] == 'A' ? dialA : dialB)->Press();
        int32_t shifted = 0;
        for (tollan::Ref<QE::Component> pin : pins)
            shifted += static_cast<Game::GridPin*>(static_cast<void*>(pin.Get()))->showsOne ? 0 : 1;
        char line[96];
        std::snprintf(line, sizeof line, "dial grid: dials (%d, %d) row %d shifted %d solved %d", int(dialA->state),
                      int(dialB->state), int(grid->row), int(shifted), int(grid->solved));
        ProbeLog(line);
        if (shifted == pins.Length())
            ++allShifted;
    }
    if (frame == kDialGridFirstPress + presses * kDialGridPressFrames + kDialGridSettleFrames)
    {
        // The pins have eased to their targets: up for the upright ones, down for the mirrored ones.
        int32_t up = 0, down = 0;
        for (tollan::Ref<QE::Component> pin : pins)
        {
            auto* shown = static_cast<Game::GridPin*>(static_cast<void*>(pin.Get()));
            const float y = pin->get_transform()->get_localPosition().y;
            if (std::fabs(y - shown->shiftedY) < 0.01f)
                ++(shown->shiftedY > shown->restY ? up : down);
        }
        char line[120];
        std::snprintf(line, sizeof line, "dial grid: every pin shifted at %d pairs; pins at their shifted height: %d up, %d down",
                      int(allShifted), int(up), int(down));
        ProbeLog(line);
    }
}
} // namespace PlayerChecks
