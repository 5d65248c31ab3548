/*
 * Hashes a fixed list of names into a table of ID and name pairs. GetValueNameTable builds it on
 * first use, and GetValueNameID goes through it, so either may be the first call. A separate
 * counter records the builds.
 */
#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Utilities/Crc32.h"

namespace gaitrix
{
namespace
{
// Order matters: ValueNameIndex refers to entries by position, such as GravityWeight at 43 and
// PositionX at 92. Insert or remove a name only together with those indices and kValueNameCount;
// too few names would leave null pointers that strlen cannot take.
const char* const kValueNameTexts[kValueNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin",
    "MinMax", "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA",
    "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem",
    "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX",
    "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime",
    "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime",
    "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX",
    "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt",
    "LeftFootX", "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ",
    "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ",
    "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX",
    "RightFootSafeX", "PositionX", "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ",
    "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve",
};

// Relaxed ordering is enough, because the counter publishes no other data.
std::atomic<int32_t> g_ValueNameTableBuilds{0};

struct ValueNameTable
{
    ValueName entries[kValueNameCount];

    ValueNameTable()
    {
        g_ValueNameTableBuilds.fetch_add(1, std::memory_order_relaxed);
        for (ValueName& entry : entries)
            entry = ValueName{0, nullptr};
        for (int32_t i = 0; i < kValueNameCount; ++i)
        {
            const char* name = kValueNameTexts[i];
            // The hash covers the characters without the terminating zero. The entry keeps a
            // pointer to the string literal, so nothing needs freeing.
            entries[i] = ValueName{CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))), name};
        }
    }
};
} // namespace

const ValueName* GetValueNameTable()
{
    // A function-local static: the first caller builds it, concurrent first callers wait.
    static const ValueNameTable table;
    return table.entries;
}

// The index is not range-checked.
uint32_t GetValueNameID(int32_t index)
{
    return GetValueNameTable()[index].id;
}

namespace detail
{
// Does not trigger a build, so it answers 0 until the table is first requested.
int32_t GetValueNameTableBuildCount()
{
    return g_ValueNameTableBuilds.load(std::memory_order_relaxed);
}
} // namespace detail
} // namespace gaitrix
