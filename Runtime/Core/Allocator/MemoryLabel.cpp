/*
 * Turns a memory label into printable text, as the memory manager's out-of-memory report needs.
 * The names sit in a constant table whose position is the label, and a single lookup function
 * checks the range before indexing it. Inserting or removing an entry in the middle therefore
 * shifts the name of every later label, and a table left too short compiles but ends in null
 * pointers. The lookup allocates nothing and takes no lock, so it still works when memory has run
 * out.
 */
#include "Runtime/Core/Allocator/MemoryLabel.h"

namespace
{
// Indexed by label; used only in reports. Label 102 has no name.
const char* const kMemoryLabelNames[kMemLabelCount] = {
    "TempLabels", // 0
    "TempAlloc", // 1
    "TempJobAlloc", // 2
    "TempOverflow", // 3
    "RegularLabels", // 4
    "Default", // 5
    "Permanent", // 6
    "NewDelete", // 7
    "MallocFree", // 8
    "Thread", // 9
    "PVS", // 10
    "Manager", // 11
    "DynamicGeometry", // 12
    "VertexData", // 13
    "ImmediateGeometry", // 14
    "Geometry", // 15
    "BatchedGeometry", // 16
    "Particles", // 17
    "Texture", // 18
    "Shader", // 19
    "Material", // 20
    "TextureCache", // 21
    "GfxDevice", // 22
    "GfxThread", // 23
    "Animation", // 24
    "Audio", // 25
    "AudioData", // 26
    "AudioProcessing", // 27
    "AudioTemp", // 28
    "AudioKit", // 29
    "AudioKitStream", // 30
    "AudioKitSample", // 31
    "AudioKitExtraDSP", // 32
    "Font", // 33
    "Physics", // 34
    "Physics2D", // 35
    "Serialization", // 36
    "Input", // 37
    "IO", // 38
    "IO2", // 39
    "ThreadStack", // 40
    "JobScheduler", // 41
    "TextAsset", // 42
    "GarbageCollector", // 43
    "GLib", // 44
    "GLibImage", // 45
    "Managed", // 46
    "ManagedCode", // 47
    "ScriptingNativeRuntime", // 48
    "BaseObject", // 49
    "Resource", // 50
    "Renderer", // 51
    "Transform", // 52
    "File", // 53
    "Network", // 54
    "WebCam", // 55
    "Profiler", // 56
    "MemoryProfiler", // 57
    "MemoryProfilerString", // 58
    "Culling", // 59
    "Skinning", // 60
    "Terrain", // 61
    "TerrainPhysics", // 62
    "Shadow", // 63
    "STL", // 64
    "String", // 65
    "StaticString", // 66
    "DynamicArray", // 67
    "UTF16String", // 68
    "Utility", // 69
    "Curl", // 70
    "PoolAlloc", // 71
    "AI", // 72
    "AssetServerCache", // 73
    "TypeTree", // 74
    "ScriptManager", // 75
    "Substance", // 76
    "Sprites", // 77
    "GI", // 78
    "Qnet", // 79
    "ClusterRenderer", // 80
    "ClusterInput", // 81
    "Director", // 82
    "GPUMemory", // 83
    "CloudService", // 84
    "WebRequest", // 85
    "VR", // 86
    "SceneManager", // 87
    "MessageLoop", // 88
    "EditorGui", // 89
    "EditorUtility", // 90
    "VersionControl", // 91
    "UndoBuffer", // 92
    "Undo", // 93
    "AssetDatabase", // 94
    "StreamingManager", // 95
    "PreviewImage", // 96
    "AssetImporter", // 97
    "RestService", // 98
    "FBXImporter", // 99
    "EditorGi", // 100
    "Yaml", // 101
    "", // 102
    "CADImporter", // 103
    "QuarnConnect", // 104
    "WebViewCallback", // 105
    "PS3VideoMemory", // 106
    "PS3RingBuffers", // 107
    "PS3RSXBuffers", // 108
    "PS3DelayedRelease", // 109
    "PSP2GXMBuffers", // 110
    "PSP2GXMVertexData", // 111
    "PS4ShaderUcode", // 112
    "WinRTTLS", // 113
    "XboxOneGpuMemory", // 114
    "GIS", // 115
    "WiiUMP4", // 116
    "CafeOSDynLoad", // 117
    "InvalidAlloc", // 118
    "SketchUp", // 119
    "EditorMetric", // 120
};
} // namespace

// The result points to a string literal: it stays valid for the whole run and must not be freed or
// written to.
const char* GetMemoryLabelName(MemoryLabel label)
{
    // A negative label would read before the table. It gets the same empty text as label 102, so a
    // report cannot tell the two apart.
    if (label < 0)
        return "";
    // The last valid index is kMemLabelCount - 1, so the count itself is already out of range. All
    // labels from there up share this one word.
    if (label >= kMemLabelCount)
        return "Custom";
    // Both bounds hold here; label 18, for example, gives "Texture".
    return kMemoryLabelNames[label];
}
