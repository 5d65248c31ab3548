// The object-model family: one registration per managed class.
#include "Runtime/Scripting/Bindings/ObjectModel/ObjectModelBindings.h"

void RegisterObjectModelBindings()
{
    RegisterObjectClassBindings();
    RegisterComponentClassBindings();
    RegisterGameObjectClassBindings();
}
