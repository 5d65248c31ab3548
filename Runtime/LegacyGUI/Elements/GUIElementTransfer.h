// The transfer body of GUIElement: exactly the behaviour's fields; the elements' own transfers start with it.
#pragma once

#include "Runtime/LegacyGUI/Elements/GUIElement.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"

template <class TransferFunction> void GUIElement::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}
