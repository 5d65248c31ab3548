/*
 * Merges the bindings of several clips into one shared value layout and gives each clip a map from
 * shared slots to its own curve positions. CreateClipBindingSet does the work: it filters the
 * clips, merges equal bindings under a BindingKey, hands out slots per value kind, then derives
 * the lists, clip maps and value array from that one order, so the slot numbers agree everywhere.
 * The controller and animator entry points only choose its inputs, the controller one adding layer
 * masks afterwards. Memory comes from the caller's allocator and must go back to the same one
 * through ReleaseClipBindingSet.
 */
#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <tuple>

#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"

namespace clipbindingset
{
constexpr uint32_t kEulerRotation = kBindEulerRotation;
// How many leading entries of a clip's m_IndexArray are checked when looking for root curves.
constexpr uint32_t kRootCurveSlots = 7;
constexpr int32_t kReservedIndexValue = 4;

// States only move forward. kNew lasts until the first curve is seen, kConstant holds while each
// clip that has the binding stores the same constant, and kAnimated is final.
enum class MergeState
{
    kNew,
    kConstant,
    kAnimated,
};

/// The merge key: transforms first by kind (rotations of both forms are one kind) and path, then the rest.
struct BindingKey
{
    // 0 for transforms and 1 for the rest; compared first, so it splits the map into two runs.
    uint32_t group;
    uint32_t classID;
    uint32_t isPPtrCurve;
    uint32_t customType;
    uint32_t path;
    int32_t script;
    uint32_t attribute;

    // Bindings that tie on all fields share one map entry. A field added to the key has to appear
    // in both tuples, or bindings differing only there would merge.
    friend bool operator<(const BindingKey& a, const BindingKey& b)
    {
        return std::tie(a.group, a.classID, a.isPPtrCurve, a.customType, a.path, a.script, a.attribute) <
               std::tie(b.group, b.classID, b.isPPtrCurve, b.customType, b.path, b.script, b.attribute);
    }
};

bool IsTransform(const GenericBinding& binding)
{
    return binding.classID == kTransformBindingClassID;
}

bool IsHumanoid(const GenericBinding& binding)
{
    return binding.classID == kAnimatorBindingClassID && binding.customType == AnimationBindingCache::kHumanoidCustomType;
}

uint32_t TransformKindRank(uint32_t attribute)
{
    switch (attribute)
    {
    case kBindPosition: return 1;
    case kBindRotation:
    case kEulerRotation: return 2;
    case kBindScale: return 3;
    // The offset keeps other attributes apart from ranks 1 to 3 and from one another: an
    // unrecognised attribute of 20 ranks 24.
    default: return 4 + attribute;
    }
}

// For transforms only kind and path count. A quaternion curve in one clip and an Euler curve in
// another for the same path therefore meet in one entry and share one slot.
BindingKey KeyOf(const GenericBinding& binding)
{
    if (IsTransform(binding))
        return {0, TransformKindRank(binding.attribute), 0, 0, binding.path, 0, 0};
    return {1,
            binding.classID,
            binding.isPPtrCurve,
            binding.customType,
            binding.path,
            int32_t(binding.script.GetInstanceID()),
            binding.attribute};
}

// Picks the slot counter a binding draws from. kLastType means no slot: the binding is still
// merged, but no index map or value entry refers to it.
uint32_t ValueKindOf(const GenericBinding& binding)
{
    if (IsTransform(binding))
    {
        switch (binding.attribute)
        {
        case kBindPosition: return gaitrix::kPositionType;
        case kBindRotation:
        case kEulerRotation: return gaitrix::kQuaternionType;
        case kBindScale: return gaitrix::kScaleType;
        default: return gaitrix::kLastType;
        }
    }
    if (binding.isPPtrCurve != 0)
        return gaitrix::kIntType;
    if (IsHumanoid(binding))
        return gaitrix::kLastType;
    return gaitrix::kFloatType;
}

struct Merged
{
    // Copied from the first clip that has the binding; later clips change only the state.
    GenericBinding binding;
    MergeState state = MergeState::kNew;
    // Meaningful only while the state is kConstant; four floats fit the widest transform value
    // accepted in the merge.
    float constantValues[4] = {};
    uint32_t kind = gaitrix::kLastType;
    // Index within the entry's kind, not across kinds; -1 until assigned and for kinds without
    // slots.
    int32_t slot = -1;
};

using MergeMap = std::map<BindingKey, Merged>;

/// A clip that takes part: its compiled data and bindings.
struct Source
{
    // All three pointers stay null for a clip that takes no part, so positions still match the
    // caller's clip list.
    const AnimationClip* clip;
    const gaitrix::ClipMuscleConstant* muscleClip;
    const AnimationClipBindingConstant* bindings;
};

/// True when the clip's bindings cover exactly its compiled curves; the clip loader drops the bindings of
/// a clip whose bindings do not, and such a clip animates nothing it could be mapped for.
bool BindingsCoverCurves(const AnimationClip& clip, const gaitrix::ClipMuscleConstant& muscleClip)
{
    // Summed in 64 bits so that large counts cannot wrap into a false match. Bindings of 3, 4 and
    // 1 curves cover a clip of exactly 8.
    uint64_t covered = 0;
    for (const GenericBinding& binding : clip.GetBindingConstant().genericBindings)
        covered += BindingCurveCount(binding);
    return covered == gaitrix::ClipCurveCount(muscleClip);
}

// One entry per slot, -1 where the clip has no curve for it. A count of 0 gives null without being
// an error; ok is only ever cleared, so callers can chain several calls and test it once.
int16_t* NewIndexArray(uint32_t count, gaitrix::memory::Allocator& allocator, bool& ok)
{
    if (count == 0)
        return nullptr;
    auto* indices = static_cast<int16_t*>(allocator.Allocate(uint64_t(count) * sizeof(int16_t), 2));
    if (indices == nullptr)
    {
        ok = false;
        return nullptr;
    }
    std::fill(indices, indices + count, int16_t(-1));
    return indices;
}

// Same contract as NewIndexArray: null means either empty input or failure, and ok tells which.
template <class T> T* CopyArray(const std::vector<T>& values, gaitrix::memory::Allocator& allocator, bool& ok)
{
    if (values.empty())
        return nullptr;
    void* memory = allocator.Allocate(uint64_t(values.size()) * sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
    if (memory == nullptr)
    {
        ok = false;
        return nullptr;
    }
    T* copy = static_cast<T*>(memory);
    // The memory is raw, so each element is constructed in place. ReleaseClipBindingSet later
    // frees it without running element destructors, which suits plain element types only.
    for (size_t i = 0; i < values.size(); ++i)
        new (copy + i) T(values[i]);
    return copy;
}

void EnableLayerValues(const gaitrix::LayerConstant& layer, const gaitrix::ValueArrayConstant& values,
                       gaitrix::ValueArrayMask& mask)
{
    const gaitrix::SkeletonMask* skeleton = layer.m_SkeletonMask.Get();
    // A missing or empty mask restricts nothing. This also guards the element loop, which is
    // entered only when a skeleton mask exists.
    const bool everything = skeleton == nullptr || skeleton->m_Count == 0;
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const gaitrix::ValueConstant& value = values.m_ValueArray[i];
        // Float values ignore the skeleton mask.
        bool enabled = everything || value.m_Type == gaitrix::kFloatType;
        for (uint32_t e = 0; !enabled && e < skeleton->m_Count; ++e)
        {
            const gaitrix::SkeletonMaskElement& element = skeleton->m_Data[e];
            // With path A at weight 0 and path B at weight 1, a value with ID A is off and one
            // with ID B is on. An ID of 0 is on as soon as some element has a positive weight.
            enabled = element.m_Weight > 0.0f && (value.m_ID == 0 || element.m_PathHash == value.m_ID);
        }
        uint8_t* flags = nullptr;
        uint32_t count = 0;
        switch (value.m_Type)
        {
        case gaitrix::kFloatType: flags = mask.m_FloatValues.Get(); count = mask.m_FloatCount; break;
        case gaitrix::kIntType: flags = mask.m_IntValues.Get(); count = mask.m_IntCount; break;
        case gaitrix::kPositionType: flags = mask.m_PositionValues.Get(); count = mask.m_PositionCount; break;
        case gaitrix::kQuaternionType: flags = mask.m_QuaternionValues.Get(); count = mask.m_QuaternionCount; break;
        case gaitrix::kScaleType: flags = mask.m_ScaleValues.Get(); count = mask.m_ScaleCount; break;
        default: break;
        }
        // Guards against kinds with no flag array and against an index past the mask's size.
        if (flags != nullptr && value.m_Index < count)
            flags[value.m_Index] = enabled ? 1 : 0;
    }
}
} // namespace clipbindingset

// Null clips are accepted and keep their place. Returns null when memory runs out, after giving
// back what was built. The result points into the clips' own data, so the clips must outlive it.
ClipBindingSet* CreateClipBindingSet(const std::vector<const AnimationClip*>& clips, uint32_t layerCount,
                                     const gaitrix::ValueArrayConstant* parameters, gaitrix::memory::Allocator& allocator)
{
    using namespace clipbindingset;
    const uint32_t parameterCount = parameters != nullptr ? parameters->m_Count : 0;
    gaitrix::AnimationSet* animationSet =
        gaitrix::CreateAnimationSet(uint32_t(clips.size()), layerCount, parameterCount, allocator);
    if (animationSet == nullptr)
        return nullptr;

    // 1. The clips that take part; a clip whose bindings were refused counts as a missing clip.
    std::vector<Source> sources(clips.size(), Source{nullptr, nullptr, nullptr});
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const AnimationClip* clip = clips[i];
        const gaitrix::ClipMuscleConstant* muscleClip = clip != nullptr ? clip->GetMuscleClipConstant() : nullptr;
        if (clip != nullptr && muscleClip != nullptr && !BindingsCoverCurves(*clip, *muscleClip))
            clip = nullptr;
        gaitrix::AnimationSetClip& entry = animationSet->clips[i];
        entry.clip = clip;
        // The source stays null here, which makes the later steps skip this clip while its entry
        // remains at index i.
        if (clip == nullptr || muscleClip == nullptr)
            continue;
        entry.muscleClip = muscleClip;
        entry.muscleClipSize = clip->GetMuscleClipSize();
        for (uint32_t slot = 0; slot < kRootCurveSlots; ++slot)
            animationSet->hasRootCurves = animationSet->hasRootCurves || muscleClip->m_IndexArray[slot] != -1;
        sources[i] = {clip, muscleClip, &clip->GetBindingConstant()};
    }

    // 2. The merge.
    MergeMap merged;
    for (const Source& source : sources)
    {
        if (source.bindings == nullptr)
            continue;
        const gaitrix::Clip* compiled = source.muscleClip->m_Clip.Get();
        // A clip numbers its curves streamed first, then dense, then constant. With 10 streamed
        // and 5 dense curves the constants begin at 15, so curve 18 is constant number 3.
        const uint32_t constantBegin =
            compiled != nullptr ? compiled->m_StreamedClip.curveCount + compiled->m_DenseClip.m_CurveCount : 0;
        const uint32_t constantCount = compiled != nullptr ? compiled->m_ConstantClip.dataCount : 0;
        uint32_t curve = 0;
        for (const GenericBinding& binding : source.bindings->genericBindings)
        {
            const uint32_t curveCount = BindingCurveCount(binding);
            // Creates a kNew entry the first time a key is seen.
            Merged& entry = merged[KeyOf(binding)];
            if (entry.state == MergeState::kNew)
                entry.binding = binding;
            // Only transforms may stay constant, and only if all their curves lie in the constant
            // section. The lower bound is tested before the unsigned subtraction, which would
            // otherwise wrap; the limit of 4 protects constantValues.
            const bool constantCurves = IsTransform(binding) && curve >= constantBegin &&
                                        curve - constantBegin + curveCount <= constantCount && curveCount <= 4;
            if (constantCurves)
            {
                const float* values = compiled->m_ConstantClip.data.Get() + (curve - constantBegin);
                if (entry.state == MergeState::kNew)
                {
                    entry.state = MergeState::kConstant;
                    std::memcpy(entry.constantValues, values, curveCount * sizeof(float));
                }
                else if (entry.state == MergeState::kConstant &&
                         std::memcmp(entry.constantValues, values, curveCount * sizeof(float)) != 0)
                    entry.state = MergeState::kAnimated;
            }
            else
                entry.state = MergeState::kAnimated;
            // Advances for each binding, mapped or not; the next binding's curve position depends
            // on it.
            curve += curveCount;
        }
    }

    // 3. and 4. Animated bindings first, then constant ones, each in key order; slots per kind.
    std::vector<Merged*> order;
    order.reserve(merged.size());
    // The pointers stay valid because std::map does not move its elements and nothing is inserted
    // after this point.
    for (MergeState state : {MergeState::kAnimated, MergeState::kConstant})
        for (auto& [key, entry] : merged)
            if (entry.state == state)
                order.push_back(&entry);
    uint32_t slotCounts[gaitrix::kLastType + 1] = {};
    for (Merged* entry : order)
    {
        entry->kind = ValueKindOf(entry->binding);
        // As animated entries come first, they get the low slots of their kind. Positions A
        // animated, B constant and C animated become A 0, C 1, B 2.
        entry->slot = entry->kind == gaitrix::kLastType ? -1 : int32_t(slotCounts[entry->kind]++);
    }

    // 5. The lists.
    std::vector<GenericBinding> floatBindings, pptrBindings;
    std::vector<TransformBindingKey> transformBindings;
    std::vector<float> constantValues;
    uint64_t animatedTransformCount = 0;
    // Following the same order makes list positions equal slots: floatBindings[i] belongs to float
    // slot i and pptrBindings[i] to integer slot i.
    for (const Merged* entry : order)
    {
        const GenericBinding& binding = entry->binding;
        if (IsTransform(binding))
        {
            transformBindings.push_back({binding.path, binding.attribute});
            // Animated transforms lead the list, so its size after the last of them is their
            // count. The constants are packed without gaps: entries of 3 and 4 floats start at
            // offsets 0 and 3.
            if (entry->state == MergeState::kAnimated)
                animatedTransformCount = transformBindings.size();
            else
                constantValues.insert(constantValues.end(), entry->constantValues,
                                      entry->constantValues + BindingCurveCount(binding));
        }
        else if (binding.isPPtrCurve != 0)
            pptrBindings.push_back(binding);
        else if (!IsHumanoid(binding))
            floatBindings.push_back(binding);
    }

    // 6. Each clip's maps into the slots.
    bool ok = true;
    const uint32_t positions = slotCounts[gaitrix::kPositionType], rotations = slotCounts[gaitrix::kQuaternionType],
                   scales = slotCounts[gaitrix::kScaleType], floats = slotCounts[gaitrix::kFloatType],
                   integers = slotCounts[gaitrix::kIntType];
    for (size_t i = 0; i < sources.size() && ok; ++i)
    {
        const Source& source = sources[i];
        if (source.bindings == nullptr || source.bindings->genericBindings.empty())
            continue;
        gaitrix::AnimationSetClip& entry = animationSet->clips[i];
        gaitrix::ClipValueIndexTable& table = entry.indexTable;
        // Each map is sized by the merged slot count, not by this clip's own curves, so one slot
        // number works for all clips.
        table.positionIndices = NewIndexArray(positions, allocator, ok);
        table.quaternionIndices = NewIndexArray(rotations, allocator, ok);
        table.eulerIndices = NewIndexArray(rotations, allocator, ok);
        table.rotationOrders = NewIndexArray(rotations, allocator, ok);
        table.scaleIndices = NewIndexArray(scales, allocator, ok);
        table.floatIndices = NewIndexArray(floats, allocator, ok);
        table.intIndices = NewIndexArray(integers, allocator, ok);
        // Step 8 sees ok cleared and destroys the animation set.
        if (!ok)
            break;
        const auto& mapping = source.bindings->pptrCurveMapping;
        // Borrowed from the clip, not copied.
        table.objectTable = mapping.empty() ? nullptr : mapping.data();
        table.objectCount = uint32_t(mapping.size());
        uint32_t curve = 0;
        // One past the last curve that has to be sampled.
        int32_t sampled = 0;
        for (const GenericBinding& binding : source.bindings->genericBindings)
        {
            const uint32_t curveCount = BindingCurveCount(binding);
            // The lookup cannot miss: step 2 inserted a key for each binding of these same
            // sources.
            const Merged& found = merged.find(KeyOf(binding))->second;
            // Curve positions past the 16-bit maps cannot be named; those curves stay unmapped.
            const uint32_t kind = curve <= uint32_t(INT16_MAX) ? found.kind : uint32_t(gaitrix::kLastType);
            const int16_t index = int16_t(curve);
            switch (kind)
            {
            case gaitrix::kFloatType: table.floatIndices[found.slot] = index; break;
            case gaitrix::kIntType: table.intIndices[found.slot] = index; break;
            case gaitrix::kPositionType: table.positionIndices[found.slot] = index; break;
            case gaitrix::kScaleType: table.scaleIndices[found.slot] = index; break;
            // Both rotation forms share the slot but have separate maps; the map that is not -1
            // tells which form this clip uses.
            case gaitrix::kQuaternionType:
                if (binding.attribute == kEulerRotation)
                {
                    table.eulerIndices[found.slot] = index;
                    table.rotationOrders[found.slot] = int16_t(int32_t(binding.customType) - 10);
                }
                else if (binding.attribute == kBindRotation)
                    table.quaternionIndices[found.slot] = index;
                break;
            default: break;
            }
            curve += curveCount;
            // Constants need no sampling, since constantValues already holds them. With animated
            // curves 0 to 9 and constants 10 to 14, sampled stays 10. The state is the merged one,
            // so a curve constant here but animated across the clips counts.
            if (found.state == MergeState::kAnimated)
                sampled = int32_t(curve);
        }
        // A stored index names one of the clip's curves; one past them (a damaged file) names nothing, and
        // the count never passes the curves the clip has.
        const uint32_t clipCurves = gaitrix::ClipCurveCount(*source.muscleClip);
        // These curves are read by position, so they must be sampled even when no animated binding
        // reaches them: index 12 raises the count to at least 13.
        for (int32_t index : source.muscleClip->m_IndexArray)
            if (index >= 0 && uint32_t(index) < clipCurves)
                sampled = std::max(sampled, index + 1);
        entry.usedCurveCount = int32_t(std::min(uint32_t(sampled), std::min(clipCurves, uint32_t(INT32_MAX))));
    }

    // 7. The value layout, the parameter map and the gravity weight.
    std::vector<gaitrix::ValueConstant> values;
    // The layout is floats, integers, then transforms. The ID is the attribute for the first two
    // and the path for transforms, which is what EnableLayerValues compares with mask paths.
    for (uint32_t kind : {uint32_t(gaitrix::kFloatType), uint32_t(gaitrix::kIntType)})
        for (const Merged* entry : order)
            if (entry->kind == kind)
                values.push_back({entry->binding.attribute, 0, kind, uint32_t(entry->slot)});
    for (const Merged* entry : order)
        if (IsTransform(entry->binding) && entry->kind != gaitrix::kLastType)
            values.push_back({entry->binding.path, 0, entry->kind, uint32_t(entry->slot)});
    if (ok)
    {
        void* memory = allocator.Allocate(sizeof(gaitrix::ValueArrayConstant), 8);
        if (memory != nullptr)
        {
            // Attached before the array is copied, so that a failed copy still leaves it reachable
            // from animationSet for cleanup.
            animationSet->valueConstant = new (memory) gaitrix::ValueArrayConstant();
            gaitrix::ValueConstant* array = CopyArray(values, allocator, ok);
            animationSet->valueConstant->m_Count = array != nullptr ? uint32_t(values.size()) : 0;
            animationSet->valueConstant->m_ValueArray.Set(array);
        }
        else
            ok = false;
    }
    // Connects a controller parameter to the float slot of an animator curve with the same ID.
    // Without a match the entry keeps what CreateAnimationSet put there; with several, the last in
    // order wins.
    for (uint32_t p = 0; p < parameterCount; ++p)
    {
        const uint32_t id = parameters->m_ValueArray[p].m_ID;
        for (const Merged* entry : order)
            if (entry->kind == gaitrix::kFloatType && entry->binding.classID == kAnimatorBindingClassID &&
                entry->binding.attribute == id)
                animationSet->valueMap[p] = entry->slot;
    }
    const uint32_t gravity = gaitrix::GetValueNameID(gaitrix::kGravityWeightValueName);
    // Stays -1 when no clip animates the gravity weight; otherwise it is the index within the
    // value's kind.
    animationSet->gravityWeightIndex = -1;
    for (const gaitrix::ValueConstant& value : values)
        if (value.m_ID == gravity)
        {
            animationSet->gravityWeightIndex = int32_t(value.m_Index);
            break;
        }
    animationSet->reservedIndex = kReservedIndexValue;

    // 8. The set itself.
    void* memory = ok ? allocator.Allocate(sizeof(ClipBindingSet), 8) : nullptr;
    // No set exists yet at this point, so only the animation set has to be undone.
    if (memory == nullptr)
    {
        gaitrix::DestroyAnimationSet(animationSet, allocator);
        return nullptr;
    }
    auto* set = new (memory) ClipBindingSet();
    set->floatBindings = CopyArray(floatBindings, allocator, ok);
    set->floatCount = floatBindings.size();
    set->pptrBindings = CopyArray(pptrBindings, allocator, ok);
    set->pptrCount = pptrBindings.size();
    set->transformBindings = CopyArray(transformBindings, allocator, ok);
    set->transformCount = transformBindings.size();
    set->animatedTransformCount = animatedTransformCount;
    set->constantValues = CopyArray(constantValues, allocator, ok);
    set->constantValueCount = constantValues.size();
    // Assigned before ok is tested, so that ReleaseClipBindingSet can give back the animation set
    // along with the arrays that were copied.
    set->animationSet = animationSet;
    if (!ok)
    {
        ReleaseClipBindingSet(set, allocator);
        return nullptr;
    }
    return set;
}

ClipBindingSet* CreateControllerClipBindingSet(const gaitrix::ControllerConstant* controller,
                                               const std::vector<PPtr<AnimationClip>>& clips,
                                               gaitrix::memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    std::vector<const AnimationClip*> resolved;
    resolved.reserve(clips.size());
    // One entry per reference, in order, so a clip's index in the controller is also its index in
    // the animation set.
    for (const PPtr<AnimationClip>& clip : clips)
        resolved.push_back(clip);
    ClipBindingSet* set = CreateClipBindingSet(resolved, controller->m_LayerCount, controller->m_Values.Get(), allocator);
    if (set == nullptr)
        return nullptr;
    gaitrix::AnimationSet& animationSet = *set->animationSet;
    // Masks are made only now because their size comes from the merged value layout, which did not
    // exist before the set was built.
    for (uint32_t i = 0; i < animationSet.layerCount; ++i)
    {
        const gaitrix::LayerConstant* layer = controller->m_LayerArray[i].Get();
        gaitrix::ValueArrayMask* mask = gaitrix::CreateValueArrayMask(animationSet.valueConstant, allocator);
        animationSet.layerMasks[i] = mask;
        if (mask != nullptr && layer != nullptr && animationSet.valueConstant != nullptr)
            clipbindingset::EnableLayerValues(*layer, *animationSet.valueConstant, *mask);
    }
    return set;
}

ClipBindingSet* CreateAnimatorClipBindingSet(const std::vector<const AnimationClip*>& clips,
                                             gaitrix::memory::Allocator& allocator)
{
    // One layer and no parameters, so the value map is empty and no layer mask is filled in here.
    return CreateClipBindingSet(clips, 1, nullptr, allocator);
}

void ReleaseClipBindingSet(ClipBindingSet* set, gaitrix::memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The set itself goes last, since the other pointers are read from it.
    gaitrix::DestroyAnimationSet(set->animationSet, allocator);
    allocator.Deallocate(set->floatBindings);
    allocator.Deallocate(set->pptrBindings);
    allocator.Deallocate(set->transformBindings);
    allocator.Deallocate(set->constantValues);
    allocator.Deallocate(set);
}
