#include "Platform/Tollan/LiveObjects.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Internal/Images.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
// The search state's containers: named, since the state they are members of is a type of the namespace.
namespace liveness
{
/// Memory straight from the kernel: the walk runs while the other threads are stopped, and one of them may hold
/// a lock of the C heap, so nothing below calls malloc while the world is stopped.
template <class T>
class PageArray
{
public:
    PageArray() = default;
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;
    ~PageArray() { Release(); }

    bool Reserve(size_t count)
    {
        if (count <= m_Capacity)
            return true;
        size_t capacity = std::max<size_t>(m_Capacity * 2, 4096 / sizeof(T));
        while (capacity < count)
            capacity *= 2;
        void* memory = mmap(nullptr, capacity * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return false;
        if (m_Data != nullptr)
            std::memcpy(memory, m_Data, m_Capacity * sizeof(T));
        Release();
        m_Data = static_cast<T*>(memory);
        m_Capacity = capacity;
        return true;
    }
    void Release()
    {
        if (m_Data != nullptr)
            munmap(m_Data, m_Capacity * sizeof(T));
        m_Data = nullptr;
        m_Capacity = 0;
    }
    T* Data() { return m_Data; }
    size_t Capacity() const { return m_Capacity; }
    void Swap(PageArray& other)
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    T* m_Data = nullptr; // zero-filled by the kernel
    size_t m_Capacity = 0;
};

/// A stack of objects.
struct PageStack
{
    PageArray<Object*> items;
    size_t size = 0;
    bool Push(Object* object)
    {
        if (!items.Reserve(size + 1))
            return false;
        items.Data()[size++] = object;
        return true;
    }
    Object* Pop() { return items.Data()[--size]; }
};

/// An open-addressing set of object addresses.
struct PageSet
{
    PageArray<const Object*> slots;
    size_t count = 0;

    static size_t Hash(const Object* object)
    {
        uint64_t value = reinterpret_cast<uintptr_t>(object);
        value ^= value >> 33;
        value *= 0xff51afd7ed558ccdull;
        value ^= value >> 33;
        return static_cast<size_t>(value);
    }
    /// True when the object was not in the set yet.
    bool Insert(const Object* object)
    {
        if ((count + 1) * 2 > slots.Capacity() && !Grow())
            return false;
        if (!Place(slots.Data(), slots.Capacity(), object))
            return false;
        ++count;
        return true;
    }
    static bool Place(const Object** table, size_t capacity, const Object* object)
    {
        for (size_t i = Hash(object) & (capacity - 1);; i = (i + 1) & (capacity - 1))
        {
            if (table[i] == object)
                return false;
            if (table[i] == nullptr)
            {
                table[i] = object;
                return true;
            }
        }
    }
    bool Grow()
    {
        PageArray<const Object*> bigger;
        if (!bigger.Reserve(std::max<size_t>(slots.Capacity() * 2, 1024)))
            return false;
        // Reserve rounds to a power of two times the page's worth of pointers.
        for (size_t i = 0; i < slots.Capacity(); ++i)
            if (const Object* object = slots.Data()[i])
                Place(bigger.Data(), bigger.Capacity(), object);
        slots.Swap(bigger);
        return true;
    }
};
} // namespace liveness

struct LivenessState
{
    Class* filter = nullptr;
    size_t capacity = 1;
    LivenessReportCallback report = nullptr;
    void* userData = nullptr;
    LivenessWorldCallback worldStarted = nullptr;
    // Collections are paused for the whole search, so nothing held only here can be freed meanwhile.
    liveness::PageSet seen;
    liveness::PageStack pending;
    /// Objects found while the world was stopped, reported once it runs again.
    liveness::PageStack found;
    std::vector<Object*> batch;
    bool exhausted = false;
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
    if (candidate == nullptr || !state.seen.Insert(candidate))
        return;
    if (IsObject(candidate) && !state.pending.Push(candidate))
        state.exhausted = true;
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

void Found(LivenessState& state, Object* object)
{
    if (state.filter != nullptr && !IsClassSubclassOf(object->klass, state.filter, true))
        return;
    if (!state.found.Push(object))
        state.exhausted = true;
}

/// Hands the objects found to the report callback in batches, with the world running again.
void ReportFound(LivenessState& state)
{
    for (size_t i = 0; i < state.found.size; ++i)
    {
        state.batch.push_back(state.found.items.Data()[i]);
        if (state.batch.size() >= state.capacity)
            Flush(state);
    }
    state.found.size = 0;
    Flush(state);
}

/// Walks what is pending; the world is stopped meanwhile.
void Drain(LivenessState& state)
{
    while (state.pending.size != 0)
    {
        Object* object = state.pending.Pop();
        Found(state, object);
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
}

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer cannot see the ordering the collector's stop gives (it is made with signals), so the walk's
// reads of fields other threads wrote before they stopped are declared ordered.
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#define TOLLAN_WALK_READS_BEGIN() AnnotateIgnoreReadsBegin(__FILE__, __LINE__)
#define TOLLAN_WALK_READS_END() AnnotateIgnoreReadsEnd(__FILE__, __LINE__)
#else
#define TOLLAN_WALK_READS_BEGIN()
#define TOLLAN_WALK_READS_END()
#endif

/// Runs a walk with every other thread stopped (so none writes a field being read), then reports.
template <class Walk>
void StoppedWalk(LivenessState& state, Walk&& walk)
{
    heap::StopWorld();
    TOLLAN_WALK_READS_BEGIN();
    walk();
    Drain(state);
    TOLLAN_WALK_READS_END();
    heap::StartWorld();
    if (state.exhausted)
        LogError("the live-object search ran out of memory; some objects were not walked");
    state.exhausted = false;
    ReportFound(state);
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
    state->seen.Grow();
    heap::PauseCollections();
    if (worldStopped != nullptr)
        worldStopped();
    return state;
}

void LivenessFromRoot(Object* root, LivenessState* state)
{
    if (root == nullptr || state == nullptr)
        return;
    StoppedWalk(*state, [&] { Consider(*state, root); });
}

void LivenessFromStatics(LivenessState* state)
{
    if (state == nullptr)
        return;
    // The image list is copied before the world stops (taking its lock then could wait on a stopped thread).
    const std::vector<Image*> images = GetImages();
    StoppedWalk(*state, [&] {
    for (Image* image : images)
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
    });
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
