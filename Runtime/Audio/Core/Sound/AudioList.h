// An intrusive list of the audio classes: the link lives in the member, so adding and removing allocate
// nothing. Adding appends at the end or the head (moving a member already in the list); a walk takes the next member
// before acting on the current one, which may then leave.
#pragma once

#include <cstddef>

template <class T> struct AudioListNode
{
    T* prev = nullptr;
    T* next = nullptr;
    const void* owner = nullptr;
};

template <class T, AudioListNode<T> T::*Node> class AudioList
{
public:
    AudioList() = default;
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;
    ~AudioList() { Clear(); }

    bool Contains(const T& member) const { return (member.*Node).owner == this; }
    bool Empty() const { return m_First == nullptr; }
    size_t Size() const { return m_Size; }
    T* First() const { return m_First; }
    T* Last() const { return m_Last; }
    static T* Next(const T& member) { return (member.*Node).next; }

    void PushBack(T& member)
    {
        AudioListNode<T>& node = member.*Node;
        if (node.owner != nullptr)
            static_cast<AudioList*>(const_cast<void*>(node.owner))->Remove(member);
        node.owner = this;
        node.prev = m_Last;
        node.next = nullptr;
        if (m_Last != nullptr)
            (m_Last->*Node).next = &member;
        else
            m_First = &member;
        m_Last = &member;
        ++m_Size;
    }

    /// Adds at the head (moving a member already in the list).
    void PushFront(T& member)
    {
        AudioListNode<T>& node = member.*Node;
        if (node.owner != nullptr)
            static_cast<AudioList*>(const_cast<void*>(node.owner))->Remove(member);
        node.owner = this;
        node.prev = nullptr;
        node.next = m_First;
        if (m_First != nullptr)
            (m_First->*Node).prev = &member;
        else
            m_Last = &member;
        m_First = &member;
        ++m_Size;
    }

    void Remove(T& member)
    {
        AudioListNode<T>& node = member.*Node;
        if (node.owner != this)
            return;
        if (node.prev != nullptr)
            (node.prev->*Node).next = node.next;
        else
            m_First = node.next;
        if (node.next != nullptr)
            (node.next->*Node).prev = node.prev;
        else
            m_Last = node.prev;
        node = AudioListNode<T>();
        --m_Size;
    }

    /// Takes the member out of whichever list of this kind holds it.
    static void RemoveFromOwner(T& member)
    {
        if (const void* owner = (member.*Node).owner)
            static_cast<AudioList*>(const_cast<void*>(owner))->Remove(member);
    }

    void Clear()
    {
        while (m_First != nullptr)
            Remove(*m_First);
    }

private:
    T* m_First = nullptr;
    T* m_Last = nullptr;
    size_t m_Size = 0;
};
