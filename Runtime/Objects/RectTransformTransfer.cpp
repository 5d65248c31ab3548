// The transfer entry points of RectTransform.
#include "Runtime/Objects/RectTransformTransfer.h"
#include "Runtime/Objects/ObjectTransferSlots.h"

QUARN_DEFINE_TRANSFER_SLOTS(Quarn::UI::RectTransform)
