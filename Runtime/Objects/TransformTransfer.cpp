// The transfer entry points of Transform.
#include "Runtime/Objects/TransformTransfer.h"
#include "Runtime/Objects/ObjectTransferSlots.h"

QUARN_DEFINE_TRANSFER_SLOTS(Quarn::Transform)
