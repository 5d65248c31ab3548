// Per element type one process-wide pool of lists: `Acquire` hands out an empty list, `Recycle` takes it back
// cleared (its capacity kept). The pools are static fields of the managed PooledListPools, so they live as
// long as the managed runtime does.
#pragma once

#include "Platform/Tollan/Library/Collections.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace pooled_lists_detail
{
template <class T>
struct PoolField;
#define QUARN_POOLED_LIST_FIELD(Type, Field)                                                                   \
    template <>                                                                                                \
    struct PoolField<Type>                                                                                     \
    {                                                                                                          \
        static tollan::Ref<ReusePool<tollan::List<Type>*>>& Get() { return PooledListPools::Statics()->Field; } \
    };
QUARN_POOLED_LIST_FIELD(int32_t, s_Int32)
QUARN_POOLED_LIST_FIELD(Color32, s_Color32)
QUARN_POOLED_LIST_FIELD(Vector2, s_Vector2)
QUARN_POOLED_LIST_FIELD(Vector3, s_Vector3)
QUARN_POOLED_LIST_FIELD(Vector4, s_Vector4)
QUARN_POOLED_LIST_FIELD(Component*, s_Component)
QUARN_POOLED_LIST_FIELD(UIVertex, s_UIVertex)
#undef QUARN_POOLED_LIST_FIELD
} // namespace pooled_lists_detail

/// Lists of T from the shared pool of T (T one of the pooled element types above).
template <class T>
struct PooledLists
{
    using ListType = tollan::List<T>;

    /// An empty list: a recycled one, or a new one when none is idle.
    static ListType* Acquire() { return Pool()->Acquire(); }
    /// Takes the list back, cleared. The caller must not touch it afterwards.
    static void Recycle(ListType* list)
    {
        if (list != nullptr)
            list->Clear();
        Pool()->Recycle(list);
    }
    /// The pool itself (its counters).
    static ReusePool<ListType*>* Pool()
    {
        tollan::Ref<ReusePool<ListType*>>& pool = pooled_lists_detail::PoolField<T>::Get();
        if (pool.Get() == nullptr)
            pool = New<ReusePool<ListType*>>(nullptr, nullptr).Get();
        return pool.Get();
    }
};
} // namespace QuarnEngine
