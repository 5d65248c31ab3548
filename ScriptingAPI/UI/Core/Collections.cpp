// The ordered set and the reuse pool: a list with a map of positions, removal by moving the last element into
// the gap; a stack of idle objects that makes a new one only when none is idle.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
// Provides a set that can be walked by index and a pool of reusable objects. The set holds its
// items in a list and their indices in a dictionary, and each change has to update both, or
// lookups and removals would hit the wrong slot. Order is that of insertion until a removal moves
// the last item forward or SortWith rewrites it. The pool keeps idle objects in a list used as a
// stack, with optional callbacks on the way out and back in. Both types store their containers as
// plain objects, which the two cast helpers turn back into typed ones.
template <class T>
tollan::List<T>* ItemsOf(tollan::Object* items)
{
    return static_cast<tollan::List<T>*>(items);
}

template <class T>
tollan::Dictionary<T, int32_t>* PositionsOf(tollan::Object* positions)
{
    return static_cast<tollan::Dictionary<T, int32_t>*>(positions);
}

/// Sorts `values` by `less` with a bottom-up merge: every index stays inside the buffers whatever the
/// comparison answers, so an inconsistent comparison only gives some order.
template <class T, class Less>
void MergeSort(std::vector<T>& values, Less less)
{
    std::vector<T> scratch(values.size());
    const size_t count = values.size();
    // Runs of sorted items double in each pass. Five items take widths 1, 2 and 4; in the last
    // pass the left run has four items and the right run one, as both bounds are clamped to the
    // count.
    for (size_t width = 1; width < count; width *= 2)
    {
        for (size_t start = 0; start < count; start += 2 * width)
        {
            const size_t middle = std::min(start + width, count);
            const size_t end = std::min(start + 2 * width, count);
            size_t left = start, right = middle, out = start;
            // The right item is taken when strictly less, so equal items keep their earlier order;
            // for the layout queue, elements of equal depth stay as they were.
            while (left < middle && right < end)
                scratch[out++] = less(values[right], values[left]) ? values[right++] : values[left++];
            while (left < middle)
                scratch[out++] = values[left++];
            while (right < end)
                scratch[out++] = values[right++];
        }
        // After the swap values holds the newest pass, so the result ends up there whether the
        // number of passes was odd or even.
        values.swap(scratch);
    }
}
} // namespace

// QuarnEngine.UI.OrderedSet`1

template <class T>
void OrderedSet<T>::Construct()
{
    m_Items = tollan::List<T>::New();
    m_Positions = tollan::Dictionary<T, int32_t>::New();
}

template <class T>
int32_t OrderedSet<T>::get_Count()
{
    return ItemsOf<T>(m_Items)->GetCount();
}

template <class T>
bool OrderedSet<T>::get_IsReadOnly()
{
    return false;
}

template <class T>
T OrderedSet<T>::get_Item(int32_t index)
{
    return ItemsOf<T>(m_Items)->GetItem(index);
}

template <class T>
void OrderedSet<T>::set_Item(int32_t index, T value)
{
    tollan::List<T>* items = ItemsOf<T>(m_Items);
    const T replaced = items->GetItem(index);
    // The old entry goes before the new one is written, so storing the same value again still
    // leaves it in the map.
    PositionsOf<T>(m_Positions)->Remove(replaced);
    items->SetItem(index, value);
    PositionsOf<T>(m_Positions)->SetItem(value, index);
}

template <class T>
void OrderedSet<T>::Add(T item)
{
    tollan::List<T>* items = ItemsOf<T>(m_Items);
    // The count before the append is the new item's index: in a set of three it gets 3. Duplicates
    // are not tested here; AddIfAbsent does that first.
    PositionsOf<T>(m_Positions)->Add(item, items->GetCount());
    items->Add(item);
}

template <class T>
bool OrderedSet<T>::AddIfAbsent(T item)
{
    if (PositionsOf<T>(m_Positions)->ContainsKey(item))
        return false;
    Add(item);
    return true;
}

template <class T>
bool OrderedSet<T>::Remove(T item)
{
    int32_t position = -1;
    if (!PositionsOf<T>(m_Positions)->TryGetValue(item, &position))
        return false;
    RemoveAt(position);
    return true;
}

template <class T>
void OrderedSet<T>::RemoveAt(int32_t index)
{
    tollan::List<T>* items = ItemsOf<T>(m_Items);
    const T item = items->GetItem(index);
    PositionsOf<T>(m_Positions)->Remove(item);
    const int32_t last = items->GetCount() - 1;
    // With A, B, C, D, removing index 1 puts D there and records 1 for it, giving A, D, C without
    // shifting the rest. The last item must skip this step: it would be moved onto itself and its
    // position written back into the map just after being removed.
    if (index != last)
    {
        const T moved = items->GetItem(last);
        items->SetItem(index, moved);
        PositionsOf<T>(m_Positions)->SetItem(moved, index);
    }
    items->RemoveAt(last);
}

template <class T>
bool OrderedSet<T>::Contains(T item)
{
    return PositionsOf<T>(m_Positions)->ContainsKey(item);
}

template <class T>
int32_t OrderedSet<T>::IndexOf(T item)
{
    int32_t position = -1;
    // An absent item gives -1.
    return PositionsOf<T>(m_Positions)->TryGetValue(item, &position) ? position : -1;
}

template <class T>
void OrderedSet<T>::Clear()
{
    ItemsOf<T>(m_Items)->Clear();
    PositionsOf<T>(m_Positions)->Clear();
}

template <class T>
void OrderedSet<T>::CopyTo(tollan::Array* array, int32_t arrayIndex)
{
    if (array == nullptr)
        RaiseSystemException("ArgumentNullException", "Value cannot be null.\nParameter name: array");
    ArrayRef<T> target(array);
    tollan::List<T>* items = ItemsOf<T>(m_Items);
    // The sum is made in 64 bits so that a large arrayIndex cannot overflow past the test. An
    // exact fit is allowed: three items into an array of five may start at 2, but not at 3.
    if (arrayIndex < 0 || int64_t(arrayIndex) + items->GetCount() > target.Length())
        RaiseSystemException("ArgumentException", "Destination array was not long enough.");
    for (int32_t i = 0; i < items->GetCount(); ++i)
        target[int64_t(arrayIndex) + i] = items->GetItem(i);
}

template <class T>
void OrderedSet<T>::RemoveIf(tollan::Ref<SetPredicate<T>> match)
{
    for (int32_t i = 0; i < get_Count();)
    {
        const T item = get_Item(i);
        // After a removal the index stays put, since Remove has moved the last item into this slot
        // and it has not been tested yet.
        if (match->Call(item))
            Remove(item);
        else
            ++i;
    }
}

template <class T>
void OrderedSet<T>::SortWith(tollan::Ref<SetComparison<T>> comparison)
{
    tollan::List<T>* items = ItemsOf<T>(m_Items);
    SetComparison<T>* compare = comparison.Get();
    // Tested before the count, so a null comparison raises even for an empty set.
    if (compare == nullptr)
        tollan::RaiseNullReference();
    // Nothing to order (an empty list has no storage yet).
    if (items->GetCount() < 2)
        return;
    // The list keeps every element reachable while the comparison runs; it is rewritten only at the end.
    std::vector<T> sorted(items->Data(), items->Data() + items->GetCount());
    MergeSort(sorted, [compare](T a, T b) { return compare->Call(a, b) < 0; });
    // List and positions are rewritten together; with stale positions, Remove would later take out
    // a different item.
    for (int32_t i = 0; i < static_cast<int32_t>(sorted.size()); ++i)
    {
        items->SetItem(i, sorted[static_cast<size_t>(i)]);
        PositionsOf<T>(m_Positions)->SetItem(sorted[static_cast<size_t>(i)], i);
    }
}

template <class T>
void OrderedSet<T>::Insert(int32_t, T)
{
    RaiseSystemException("NotSupportedException", "An ordered set keeps no positional order to insert into.");
}

template <class T>
tollan::Object* OrderedSet<T>::GetEnumerator()
{
    RaiseSystemException("NotImplementedException", "An ordered set is walked by position, not enumerated.");
}

// QuarnEngine.UI.ReusePool`1

template <class T>
void ReusePool<T>::Construct(tollan::Ref<PoolAction<T>> onAcquire, tollan::Ref<PoolAction<T>> onRecycle)
{
    m_Idle = tollan::List<T>::New();
    // Either callback may be null; Acquire and Recycle test for that before calling.
    m_OnAcquire = onAcquire;
    m_OnRecycle = onRecycle;
    m_CreatedCount = 0;
}

template <class T>
T ReusePool<T>::Acquire()
{
    static_assert(std::is_pointer_v<T>, "a pool holds objects");
    tollan::List<T>* idle = ItemsOf<T>(m_Idle);
    T element;
    if (idle->GetCount() == 0)
    {
        tollan::Object* exception = nullptr;
        tollan::Object* made = tollan::NewObject(tollan::collections_detail::ElementClass<T>(), &exception);
        // Allocation and constructor both report failure through exception. The created count goes
        // up after both have succeeded, so a failed attempt does not show up as an active object.
        if (made == nullptr || !tollan::RunDefaultConstructor(made, &exception))
            tollan::RaiseException(exception);
        element = static_cast<T>(static_cast<void*>(made));
        ++m_CreatedCount;
    }
    else
    {
        // The most recently recycled object is handed out first, and taking it from the end shifts
        // nothing.
        element = idle->GetItem(idle->GetCount() - 1);
        idle->RemoveAt(idle->GetCount() - 1);
    }
    if (m_OnAcquire.Get() != nullptr)
        m_OnAcquire->Call(element);
    return element;
}

template <class T>
void ReusePool<T>::Recycle(T element)
{
    tollan::List<T>* idle = ItemsOf<T>(m_Idle);
    const bool again = idle->GetCount() > 0 && idle->GetItem(idle->GetCount() - 1) == element;
    if (again)
        Debug::LogError("Internal error. Trying to recycle an object that is already in the pool."_ms);
    // The callback runs before the element joins the idle list, so an Acquire made from inside it
    // does not receive the element still being reset.
    if (m_OnRecycle.Get() != nullptr)
        m_OnRecycle->Call(element);
    // Stored once only: the pool never hands one object to two users.
    if (!again)
        idle->Add(element);
}

template <class T>
int32_t ReusePool<T>::get_createdCount()
{
    return m_CreatedCount;
}

template <class T>
int32_t ReusePool<T>::get_activeCount()
{
    // Nothing tracks active objects directly: five created and two idle give three active. This
    // holds as long as the recycled elements came from Acquire.
    return m_CreatedCount - get_idleCount();
}

template <class T>
int32_t ReusePool<T>::get_idleCount()
{
    return ItemsOf<T>(m_Idle)->GetCount();
}

// The constructed forms the image declares.
template struct OrderedSet<tollan::Object*>;
// The member bodies are in this source file, so a pool with another element type needs its own
// line in this list to link.
template struct ReusePool<tollan::Object*>;
template struct ReusePool<tollan::List<int32_t>*>;
template struct ReusePool<tollan::List<Color32>*>;
template struct ReusePool<tollan::List<Vector2>*>;
template struct ReusePool<tollan::List<Vector3>*>;
template struct ReusePool<tollan::List<Vector4>*>;
template struct ReusePool<tollan::List<Component*>*>;
template struct ReusePool<tollan::List<UIVertex>*>;
template struct ReusePool<LayoutRebuilder*>;
} // namespace QuarnEngine
