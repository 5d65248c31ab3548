#include "Platform/Tollan/LiveObjects.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/Images.h"
#include "Platform/Tollan/Internal/Metadata.h"

namespace tollan
{
struct LivenessState
{
    Class* filter = nullptr;
    size_t capacity = 1;
    LivenessReportCallback report = nullptr;
    void* userData = nullptr;
    LivenessWorldCallback worldStarted = nullptr;
    // Collections are paused for the whole search, so nothing held only here can be freed meanwhile.
    std::unordered_set<const Object*> seen;
    std::vector<Object*> pending;
    std::vector<Object*> batch;
};

namespace
{
/// Reads a reference slot that another thread may be writing.
Object* LoadReference(const void* slot)
{
    return __atomic_load_n(static_cast<Object* const*>(slot), __ATOMIC_RELAXED);
}

/// A pointer worth walking: the start of a collected block whose header names a class the runtime made.
bool IsObject(const Object* candidate)
{
    if ((reinterpret_cast<uintptr_t>(candidate) & 7) != 0 || !heap::IsBlockStart(candidate))
        return false;
    return IsKnownClass(candidate->klass);
}

void Consider(LivenessState& state, Object* candidate)
{
    if (candidate == nullptr || !state.seen.insert(candidate).second)
        return;
    if (IsObject(candidate))
        state.pending.push_back(candidate);
}

void ConsiderValue(LivenessState& state, const char* data, const ClassLayout& layout)
{
    for (int32_t offset : layout.referenceOffsets)
        Consider(state, LoadReference(data + offset));
}

void Flush(LivenessState& state)
{
    if (!state.batch.empty() && state.report != nullptr)
        state.report(state.batch.data(), static_cast<int32_t>(state.batch.size()), state.userData);
    state.batch.clear();
}

void Report(LivenessState& state, Object* object)
{
    if (state.filter != nullptr && !IsClassSubclassOf(object->klass, state.filter, true))
        return;
    state.batch.push_back(object);
    if (state.batch.size() >= state.capacity)
        Flush(state);
}

void Drain(LivenessState& state)
{
    while (!state.pending.empty())
    {
        Object* object = state.pending.back();
        state.pending.pop_back();
        Report(state, object);
        Class* klass = object->klass;
        if (klass->rank != 0)
        {
            Array* array = static_cast<Array*>(object);
            Class* element = klass->elementClass;
            const char* data = static_cast<const char*>(GetArrayData(array));
            const uint64_t length = array->length;
            if (IsReferenceType(&element->type))
            {
                for (uint64_t i = 0; i < length; ++i)
                    Consider(state, LoadReference(data + i * sizeof(Object*)));
            }
            else if (element->valueType)
            {
                const ClassLayout& layout = GetClassLayout(element);
                if (layout.referenceOffsets.empty())
                    continue;
                const int32_t size = GetArrayElementSize(element);
                for (uint64_t i = 0; i < length; ++i)
                    ConsiderValue(state, data + i * static_cast<uint64_t>(size), layout);
            }
            continue;
        }
        // A boxed value keeps its reference offsets relative to the value data after the header.
        const char* base = reinterpret_cast<const char*>(object) + (klass->valueType ? kObjectHeaderSize : 0);
        ConsiderValue(state, base, GetClassLayout(klass));
    }
    Flush(state);
}
} // namespace

LivenessState* LivenessBegin(Class* filterClass, int32_t capacity, LivenessReportCallback report, void* userData,
                             LivenessWorldCallback worldStopped, LivenessWorldCallback worldStarted)
{
    LivenessState* state = new LivenessState;
    state->filter = filterClass;
    state->capacity = static_cast<size_t>(std::max(capacity, 1));
    state->report = report;
    state->userData = userData;
    state->worldStarted = worldStarted;
    state->batch.reserve(std::min<size_t>(state->capacity, 4096));
    heap::PauseCollections();
    if (worldStopped != nullptr)
        worldStopped();
    return state;
}

void LivenessFromRoot(Object* root, LivenessState* state)
{
    if (root == nullptr || state == nullptr)
        return;
    Consider(*state, root);
    Drain(*state);
}

void LivenessFromStatics(LivenessState* state)
{
    if (state == nullptr)
        return;
    for (Image* image : GetImages())
        for (const auto& klass : image->classes)
        {
            const char* data = static_cast<const char*>(klass->staticData);
            if (data == nullptr)
                continue;
            for (const Field* field : klass->fields)
            {
                if ((field->flags & kFieldStatic) == 0)
                    continue;
                if (IsReferenceType(field->type))
                    Consider(*state, LoadReference(data + field->offset));
                else if (field->type->klass->valueType)
                    ConsiderValue(*state, data + field->offset, GetClassLayout(field->type->klass));
            }
        }
    Drain(*state);
}

void LivenessEnd(LivenessState* state)
{
    if (state == nullptr)
        return;
    Flush(*state);
    heap::ResumeCollections();
    if (state->worldStarted != nullptr)
        state->worldStarted();
    delete state;
}
} // namespace tollan
