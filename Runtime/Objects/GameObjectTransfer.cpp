// The transfer entry points of GameObject and Component.
#include "Runtime/Objects/ComponentTransfer.h"
#include "Runtime/Objects/GameObjectTransfer.h"
#include "Runtime/Objects/ObjectTransferSlots.h"

QUARN_DEFINE_TRANSFER_SLOTS(Quarn::GameObject)
QUARN_DEFINE_TRANSFER_SLOTS(Quarn::Component)
