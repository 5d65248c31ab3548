// The constant name tables of the human body: bones, muscles, fingers, phalanges and finger muscles.
#pragma once

#include <cstdint>

namespace gaitrix
{
inline constexpr int32_t kHumanBoneCount = 24;
inline constexpr int32_t kMuscleCount = 52;
inline constexpr int32_t kFingerCount = 5;
inline constexpr int32_t kPhalanxCount = 3;
inline constexpr int32_t kFingerMuscleCount = 4;

extern const char* const kHumanBoneNames[kHumanBoneCount];
extern const char* const kMuscleNames[kMuscleCount];
extern const char* const kFingerNames[kFingerCount];
extern const char* const kPhalanxNames[kPhalanxCount];
extern const char* const kFingerMuscleNames[kFingerMuscleCount];
} // namespace gaitrix
