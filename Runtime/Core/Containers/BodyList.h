// BodyList: an intrusive doubly linked list whose nodes live inside the listed components, so joining and
// leaving allocate nothing. A node knows its owner; the list head is a sentinel.
#pragma once

template <class T> class BodyList;

template <class T> class BodyListNode
{
public:
    explicit BodyListNode(T* owner = nullptr) : m_Owner(owner) {}
    ~BodyListNode() { Unlink(); }
    BodyListNode(const BodyListNode&) = delete;
    BodyListNode& operator=(const BodyListNode&) = delete;

    bool IsLinked() const { return m_Next != nullptr; }
    void Unlink()
    {
        if (m_Next == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }
    T* GetOwner() const { return m_Owner; }
    void SetOwner(T* owner) { m_Owner = owner; }
    BodyListNode* GetNext() const { return m_Next; }

private:
    friend class BodyList<T>;
    T* m_Owner;
    BodyListNode* m_Prev = nullptr;
    BodyListNode* m_Next = nullptr;
};

template <class T> class BodyList
{
public:
    BodyList() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    ~BodyList() { Forget(); }
    BodyList(const BodyList&) = delete;
    BodyList& operator=(const BodyList&) = delete;

    bool empty() const { return m_Head.m_Next == &m_Head; }
    /// Unlinks the node from wherever it is and appends it.
    void PushBack(BodyListNode<T>& node)
    {
        node.Unlink();
        node.m_Prev = m_Head.m_Prev;
        node.m_Next = &m_Head;
        m_Head.m_Prev->m_Next = &node;
        m_Head.m_Prev = &node;
    }
    /// Unlinks the node from wherever it is and puts it first.
    void PushFront(BodyListNode<T>& node)
    {
        node.Unlink();
        node.m_Next = m_Head.m_Next;
        node.m_Prev = &m_Head;
        m_Head.m_Next->m_Prev = &node;
        m_Head.m_Next = &node;
    }
    /// Unlinks every node.
    void Clear()
    {
        while (!empty())
            m_Head.m_Next->Unlink();
    }
    /// Empties the head without visiting the nodes (their owners are gone).
    void Forget() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }

    BodyListNode<T>* First() const { return m_Head.m_Next != &m_Head ? m_Head.m_Next : nullptr; }
    BodyListNode<T>* Next(const BodyListNode<T>* node) const
    {
        return node->m_Next != &m_Head ? node->m_Next : nullptr;
    }

private:
    BodyListNode<T> m_Head;
};
