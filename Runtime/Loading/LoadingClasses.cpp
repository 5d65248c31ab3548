#include "Runtime/Loading/LoadingClasses.h"

void RegisterClassRecord_PreloadData();

void RegisterLoadingClasses()
{
    RegisterClassRecord_PreloadData(); // 150
}
