// The transfer body of RectTransform: the Transform fields, then anchors, anchored position, size delta and
// pivot. The cached rect is not serialized.
#pragma once

#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Objects/Scene/TransformTransfer.h"

namespace Quarn
{
namespace UI
{
template <class TransferFunction> void RectTransform::Transfer(TransferFunction& transfer)
{
    Transform::Transfer(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
}
} // namespace UI
} // namespace Quarn
