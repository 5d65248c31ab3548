// The fixed table of well-known value names and their IDs (the CRC-32 of each name), built once on first use.
#pragma once

#include <cstdint>

namespace gaitrix
{
struct ValueName
{
    uint32_t id;
    const char* name;
};

inline constexpr int32_t kValueNameCount = 103;
/// Indices that code refers to.
enum ValueNameIndex : int32_t
{
    kGravityWeightValueName = 43,
    kPositionXValueName = 92,
    kQuaternionXValueName = 95,
    kScaleXValueName = 99,
};

/// The table; the first call from any thread builds it, concurrent first calls wait for that build.
const ValueName* GetValueNameTable();
/// ID of entry `index` (0 to 102).
uint32_t GetValueNameID(int32_t index);

namespace detail
{
/// How many times the table has been built (once per process).
int32_t GetValueNameTableBuildCount();
}
} // namespace gaitrix
