// AsyncOperation: reference counting.
#include "Runtime/Loading/AsyncOperation.h"

void AsyncOperation::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}
