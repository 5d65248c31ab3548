// The generic collections of the base library: System.Collections.Generic List<T> and
// Dictionary<TKey,TValue>. Translated code instantiates them per element type, as ahead-of-time compiled
// generics are: List<T>::ManagedClass() makes the constructed class on first use. Storage lives in managed
// arrays, so the collector and the live-object search see every element.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Invoker.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Library/StringLibrary.h"

namespace tollan
{
namespace collections_detail
{
/// The managed class of a C++ element type.
template <class T>
Class* ElementClass()
{
    if constexpr (std::is_pointer_v<T>)
        return invoke_detail::DeducedClass<std::remove_cv_t<std::remove_pointer_t<T>>>();
    else
        return invoke_detail::DeducedClass<T>();
}

[[noreturn]] void RaiseOutOfRange(const char* parameter);
[[noreturn]] void RaiseKeyNotFound();
[[noreturn]] void RaiseDuplicateKey();
[[noreturn]] void RaiseOutOfMemory();
/// The definitions of the core library ("List`1", "Dictionary`2").
Class* ListDefinition();
Class* DictionaryDefinition();
/// The constructed class of `definition` for the arguments, made, filled (through `fill`) and sealed on the
/// first call and published in `made`. Under one lock; while the class is filled, calls from the filling
/// thread (the method builder asks for the class of `this`) get the class being built from `building`.
Class* Construct(std::atomic<Class*>& made, Class*& building, Class* definition, std::initializer_list<Class*> arguments,
                 void (*fill)(Class*));
/// The value class Dictionary`2+Entry of the key and value classes.
Class* ConstructEntry(Class* key, Class* value, int32_t size, int32_t keyOffset, int32_t valueOffset);

/// A value struct of the managed API with its own Equals(object) and GetHashCode() (a value class).
template <class K>
concept ManagedValueEquality = requires(K& key, Object* other) {
    { key.Equals(other) } -> std::same_as<bool>;
    { key.GetHashCode() } -> std::same_as<int32_t>;
    K::ManagedClass();
};

/// A value as the boxed object its Equals(object) receives, on the stack: Equals only reads the class and
/// the value, and keeps neither.
template <class K>
struct StackBox
{
    Object header;
    K value;
};

/// The key's hash: GetHashCode() of value structs that have one and of objects (virtual), the text's hash
/// of strings, the value of integers; plain values without a hash of their own hash their bytes.
template <class K>
uint32_t Hash(const K& key)
{
    if constexpr (std::is_same_v<K, String*>)
        return static_cast<uint32_t>(HashString(key));
    else if constexpr (std::is_pointer_v<K>)
        return static_cast<uint32_t>(ObjectGetHashCode(const_cast<Object*>(static_cast<const Object*>(key))));
    else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>)
    {
        const uint64_t value = static_cast<uint64_t>(key);
        return static_cast<uint32_t>(value ^ (value >> 32));
    }
    else if constexpr (ManagedValueEquality<K>)
        return static_cast<uint32_t>(const_cast<K&>(key).GetHashCode());
    else
    {
        static_assert(std::is_trivially_copyable_v<K>, "dictionary keys are references or plain values");
        uint32_t hash = 2166136261u;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&key);
        for (size_t i = 0; i < sizeof(K); ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
        return hash;
    }
}

/// a.Equals(b) as the collections ask it: the virtual Equals of objects, the Equals(object) of value
/// structs that have one, the text of strings; plain values without one compare their bytes.
template <class K>
bool Equal(const K& a, const K& b)
{
    if constexpr (std::is_same_v<K, String*>)
        return StringsEqual(a, b);
    else if constexpr (std::is_pointer_v<K>)
        return ObjectEquals(const_cast<Object*>(static_cast<const Object*>(a)),
                            const_cast<Object*>(static_cast<const Object*>(b)));
    else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>)
        return a == b;
    else if constexpr (ManagedValueEquality<K>)
    {
        StackBox<K> boxed{{K::ManagedClass(), nullptr}, b};
        return const_cast<K&>(a).Equals(&boxed.header);
    }
    else
        return std::memcmp(&a, &b, sizeof(K)) == 0;
}
} // namespace collections_detail

/// List<T>: _items (T[]) at 16, _size at 24, _version at 28.
template <class T>
struct List : Object
{
    Array* _items;
    int32_t _size;
    int32_t _version;

    static Class* ManagedClass()
    {
        static std::atomic<Class*> made{nullptr};
        static Class* building = nullptr;
        if (Class* klass = made.load(std::memory_order_acquire)) [[likely]]
            return klass;
        return collections_detail::Construct(made, building, collections_detail::ListDefinition(),
                                             {collections_detail::ElementClass<T>()}, &Fill);
    }
    /// A new empty list; null when memory ran out.
    static List* New() { return static_cast<List*>(NewObject(ManagedClass())); }

    T* Data() { return reinterpret_cast<T*>(reinterpret_cast<char*>(_items) + kArrayDataOffset); }
    int32_t GetCount() const { return _size; }
    int32_t GetCapacity() const { return _items != nullptr ? static_cast<int32_t>(_items->length) : 0; }

    void Add(T item)
    {
        if (_size == GetCapacity()) [[unlikely]]
            Grow(_size + 1);
        Data()[_size++] = item;
        ++_version;
    }
    T GetItem(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size)) [[unlikely]]
            collections_detail::RaiseOutOfRange("index");
        return Data()[index];
    }
    void SetItem(int32_t index, T item)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size)) [[unlikely]]
            collections_detail::RaiseOutOfRange("index");
        Data()[index] = item;
        ++_version;
    }
    int32_t IndexOf(T item)
    {
        for (int32_t i = 0; i < _size; ++i)
            if (collections_detail::Equal(Data()[i], item))
                return i;
        return -1;
    }
    bool Contains(T item) { return IndexOf(item) >= 0; }
    void Insert(int32_t index, T item)
    {
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
            collections_detail::RaiseOutOfRange("index");
        if (_size == GetCapacity())
            Grow(_size + 1);
        std::memmove(Data() + index + 1, Data() + index, sizeof(T) * static_cast<size_t>(_size - index));
        Data()[index] = item;
        ++_size;
        ++_version;
    }
    void RemoveAt(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            collections_detail::RaiseOutOfRange("index");
        --_size;
        std::memmove(Data() + index, Data() + index + 1, sizeof(T) * static_cast<size_t>(_size - index));
        Data()[_size] = T{};
        ++_version;
    }
    bool Remove(T item)
    {
        const int32_t index = IndexOf(item);
        if (index >= 0)
            RemoveAt(index);
        return index >= 0;
    }
    void Clear()
    {
        if (_size > 0)
            std::memset(static_cast<void*>(Data()), 0, sizeof(T) * static_cast<size_t>(_size));
        _size = 0;
        ++_version;
    }

private:
    void Grow(int32_t needed)
    {
        int64_t capacity = GetCapacity() == 0 ? 4 : int64_t(GetCapacity()) * 2;
        if (capacity < needed)
            capacity = needed;
        Array* items = NewArray(collections_detail::ElementClass<T>(), capacity);
        if (items == nullptr)
            collections_detail::RaiseOutOfMemory();
        if (_size > 0)
            std::memcpy(reinterpret_cast<char*>(items) + kArrayDataOffset, Data(), sizeof(T) * static_cast<size_t>(_size));
        _items = items;
    }

    static void Fill(Class* klass)
    {
        ClassBuilder(klass)
            .Layout<List>()
            .Field("_items", &List::_items, GetArrayClass(collections_detail::ElementClass<T>()), kFieldPrivate)
            .Field("_size", &List::_size, kFieldPrivate)
            .Field("_version", &List::_version, kFieldPrivate);
        MethodBuilder(klass, "get_Count").Bind<&List::GetCount>();
        MethodBuilder(klass, "get_Capacity").Bind<&List::GetCapacity>();
        MethodBuilder(klass, "Add").Bind<&List::Add>().Params({collections_detail::ElementClass<T>()});
        MethodBuilder(klass, "get_Item").Bind<&List::GetItem>().Returns(collections_detail::ElementClass<T>());
        MethodBuilder(klass, "set_Item").Bind<&List::SetItem>().Params({GetCoreClasses().int32, collections_detail::ElementClass<T>()});
        MethodBuilder(klass, "IndexOf").Bind<&List::IndexOf>().Params({collections_detail::ElementClass<T>()});
        MethodBuilder(klass, "Contains").Bind<&List::Contains>().Params({collections_detail::ElementClass<T>()});
        MethodBuilder(klass, "Insert").Bind<&List::Insert>().Params({GetCoreClasses().int32, collections_detail::ElementClass<T>()});
        MethodBuilder(klass, "RemoveAt").Bind<&List::RemoveAt>();
        MethodBuilder(klass, "Remove").Bind<&List::Remove>().Params({collections_detail::ElementClass<T>()});
        MethodBuilder(klass, "Clear").Bind<&List::Clear>();
    }
};

/// Dictionary<K,V>: chained hashing over two managed arrays, bucket heads (int[], index + 1) and entries
/// (Entry[], a value class holding the key and the value).
template <class K, class V>
struct Dictionary : Object
{
    struct Entry
    {
        int32_t hashCode; // -1 for a free entry
        int32_t next;     // index of the next entry of the bucket, -1 at the end
        K key;
        V value;
    };

    Array* _buckets;
    Array* _entries;
    int32_t _count;
    int32_t _freeList;
    int32_t _freeCount;
    int32_t _version;

    static Class* ManagedClass()
    {
        static std::atomic<Class*> made{nullptr};
        static Class* building = nullptr;
        if (Class* klass = made.load(std::memory_order_acquire)) [[likely]]
            return klass;
        return collections_detail::Construct(made, building, collections_detail::DictionaryDefinition(),
                                             {collections_detail::ElementClass<K>(), collections_detail::ElementClass<V>()},
                                             &Fill);
    }
    static Class* EntryClass()
    {
        static Class* klass = collections_detail::ConstructEntry(
            collections_detail::ElementClass<K>(), collections_detail::ElementClass<V>(), static_cast<int32_t>(sizeof(Entry)),
            static_cast<int32_t>(offsetof(Entry, key)), static_cast<int32_t>(offsetof(Entry, value)));
        return klass;
    }
    static Dictionary* New() { return static_cast<Dictionary*>(NewObject(ManagedClass())); }

    int32_t GetCount() const { return _count - _freeCount; }

    void Add(K key, V value)
    {
        if (!Insert(key, value, false))
            collections_detail::RaiseDuplicateKey();
    }
    void SetItem(K key, V value) { Insert(key, value, true); }
    V GetItem(K key)
    {
        const int32_t index = Find(key);
        if (index < 0)
            collections_detail::RaiseKeyNotFound();
        return Entries()[index].value;
    }
    bool TryGetValue(K key, V* value)
    {
        const int32_t index = Find(key);
        *value = index >= 0 ? Entries()[index].value : V{};
        return index >= 0;
    }
    bool ContainsKey(K key) { return Find(key) >= 0; }
    bool Remove(K key)
    {
        if (_buckets == nullptr)
            return false;
        const uint32_t hash = collections_detail::Hash(key) & 0x7fffffffu;
        int32_t* head = &Buckets()[hash % BucketCount()];
        int32_t previous = -1;
        for (int32_t i = *head - 1; i >= 0; previous = i, i = Entries()[i].next)
        {
            Entry& entry = Entries()[i];
            if (entry.hashCode != static_cast<int32_t>(hash) || !collections_detail::Equal(entry.key, key))
                continue;
            if (previous < 0)
                *head = entry.next + 1;
            else
                Entries()[previous].next = entry.next;
            entry = Entry{-1, _freeList, K{}, V{}};
            _freeList = i;
            ++_freeCount;
            ++_version;
            return true;
        }
        return false;
    }
    /// Calls `visit(key, value)` for every entry in the entries' order: the order of insertion while nothing
    /// was removed, as the base library's enumerator walks them.
    template <class F>
    void ForEachEntry(F&& visit)
    {
        for (int32_t i = 0; i < _count; ++i)
            if (Entries()[i].hashCode >= 0)
                visit(Entries()[i].key, Entries()[i].value);
    }
    void Clear()
    {
        if (_count > 0)
        {
            std::memset(static_cast<void*>(Buckets()), 0, sizeof(int32_t) * static_cast<size_t>(BucketCount()));
            std::memset(static_cast<void*>(Entries()), 0, sizeof(Entry) * static_cast<size_t>(_count));
        }
        _count = 0;
        _freeList = -1;
        _freeCount = 0;
        ++_version;
    }

private:
    int32_t* Buckets() { return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(_buckets) + kArrayDataOffset); }
    Entry* Entries() { return reinterpret_cast<Entry*>(reinterpret_cast<char*>(_entries) + kArrayDataOffset); }
    uint32_t BucketCount() const { return static_cast<uint32_t>(_buckets->length); }

    int32_t Find(const K& key)
    {
        if (_buckets == nullptr)
            return -1;
        const uint32_t hash = collections_detail::Hash(key) & 0x7fffffffu;
        for (int32_t i = Buckets()[hash % BucketCount()] - 1; i >= 0; i = Entries()[i].next)
        {
            const Entry& entry = Entries()[i];
            if (entry.hashCode == static_cast<int32_t>(hash) && collections_detail::Equal(entry.key, key))
                return i;
        }
        return -1;
    }

    bool Insert(const K& key, const V& value, bool replace)
    {
        if (_buckets == nullptr)
            Resize(3);
        const uint32_t hash = collections_detail::Hash(key) & 0x7fffffffu;
        for (int32_t i = Buckets()[hash % BucketCount()] - 1; i >= 0; i = Entries()[i].next)
        {
            Entry& entry = Entries()[i];
            if (entry.hashCode == static_cast<int32_t>(hash) && collections_detail::Equal(entry.key, key))
            {
                if (!replace)
                    return false;
                entry.value = value;
                ++_version;
                return true;
            }
        }
        int32_t index;
        if (_freeCount > 0)
        {
            index = _freeList;
            _freeList = Entries()[index].next;
            --_freeCount;
        }
        else
        {
            if (_count == static_cast<int32_t>(_entries->length))
                Resize(_count * 2 + 1);
            index = _count++;
        }
        int32_t* head = &Buckets()[hash % BucketCount()];
        Entries()[index] = Entry{static_cast<int32_t>(hash), *head - 1, key, value};
        *head = index + 1;
        ++_version;
        return true;
    }

    void Resize(int64_t size)
    {
        Array* buckets = NewArray(GetCoreClasses().int32, size);
        Array* entries = NewArray(EntryClass(), size);
        if (buckets == nullptr || entries == nullptr)
            collections_detail::RaiseOutOfMemory();
        auto* newBuckets = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(buckets) + kArrayDataOffset);
        auto* newEntries = reinterpret_cast<Entry*>(reinterpret_cast<char*>(entries) + kArrayDataOffset);
        if (_entries != nullptr)
            std::memcpy(static_cast<void*>(newEntries), Entries(), sizeof(Entry) * static_cast<size_t>(_count));
        for (int32_t i = 0; i < _count; ++i)
            if (newEntries[i].hashCode >= 0)
            {
                int32_t& head = newBuckets[static_cast<uint32_t>(newEntries[i].hashCode) % static_cast<uint32_t>(size)];
                newEntries[i].next = head - 1;
                head = i + 1;
            }
        _buckets = buckets;
        _entries = entries;
        if (_count == 0)
            _freeList = -1;
    }

    static void Fill(Class* klass)
    {
        Class* key = collections_detail::ElementClass<K>();
        Class* value = collections_detail::ElementClass<V>();
        Class* int32 = GetCoreClasses().int32;
        ClassBuilder(klass)
            .Layout<Dictionary>()
            .Field("_buckets", &Dictionary::_buckets, GetArrayClass(int32), kFieldPrivate)
            .Field("_entries", &Dictionary::_entries, GetArrayClass(EntryClass()), kFieldPrivate)
            .Field("_count", &Dictionary::_count, kFieldPrivate)
            .Field("_freeList", &Dictionary::_freeList, kFieldPrivate)
            .Field("_freeCount", &Dictionary::_freeCount, kFieldPrivate)
            .Field("_version", &Dictionary::_version, kFieldPrivate);
        MethodBuilder(klass, "get_Count").Bind<&Dictionary::GetCount>();
        MethodBuilder(klass, "Add").Bind<&Dictionary::Add>().Params({key, value});
        MethodBuilder(klass, "set_Item").Bind<&Dictionary::SetItem>().Params({key, value});
        MethodBuilder(klass, "get_Item").Bind<&Dictionary::GetItem>().Params({key}).Returns(value);
        MethodBuilder(klass, "TryGetValue").Bind<&Dictionary::TryGetValue>().Params({GetClassType(key), GetClassByRefType(value)});
        MethodBuilder(klass, "ContainsKey").Bind<&Dictionary::ContainsKey>().Params({key});
        MethodBuilder(klass, "Remove").Bind<&Dictionary::Remove>().Params({key});
        MethodBuilder(klass, "Clear").Bind<&Dictionary::Clear>();
    }
};
} // namespace tollan
