// The class list of the loading code.
#include "Runtime/Loading/LoadingClasses.h"

// Calls one registration function per loading class, in ascending order of the numbers beside the
// calls. A class added here needs both a declaration and a call.
void RegisterClassRecord_BuildSettings();
void RegisterClassRecord_AssetBundle();
void RegisterClassRecord_ResourceManager();
void RegisterClassRecord_PreloadData();
void RegisterClassRecord_RuntimeInitializeOnLoadManager();

void RegisterLoadingClasses()
{
    RegisterClassRecord_BuildSettings();                  // 141
    RegisterClassRecord_AssetBundle();                    // 142
    RegisterClassRecord_ResourceManager();                // 147
    RegisterClassRecord_PreloadData();                    // 150
    RegisterClassRecord_RuntimeInitializeOnLoadManager(); // 300
}
