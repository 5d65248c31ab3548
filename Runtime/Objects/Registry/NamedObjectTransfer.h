// The transfer body of NamedObject: `m_Name` as a string, aligned after it.
#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    // References only: the name holds none.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        TempString name(m_Name.c_str());
        transfer.Transfer(name, "m_Name", kHideInEditorMask);
        transfer.Align();
        // Names read from files live under the label "String", whatever the object's own label.
        if constexpr (TransferFunction::kIsReading)
            m_Name.AssignCString(name.c_str(), kMemString);
    }
}
