// The stored shape of every script value kind, written once as a walk over a native value that each
// transfer kind's adapter turns into a write, a read, a byte-swapped read, type-tree nodes, a layout-tolerant
// read or a reference remap. Adapters provide: Leaf(value, name, type, meta), BeginNode(name, type, meta,
// version, extraFlags) -> bool, EndNode(), AlignAfter(), String(text, name, meta), Reference(id, name, type, meta),
// Keys(keys), IsStoredVersion(version), kReads, Swaps().
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Interface/RectOffset.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Scripting/Fields/ScriptFieldCommand.h"

/// Meta flag of the nodes of float vectors, quaternions and float colours.
constexpr int32_t kVectorNodeFlag = 0x200000;

/// The native value a kind is transferred through.
template <ScriptValueKind K> struct ScriptNative;
// Maps one kind to its native type by specialising ScriptNative. The primary template is only
// declared, so using ScriptNativeOf with a kind that has no entry below is a compile error rather
// than a silent default. The macro is undefined again after the list.
#define QUARN_SCRIPT_NATIVE(kind, type) \
    template <> struct ScriptNative<ScriptValueKind::kind> \
    { \
        using Type = type; \
    };
QUARN_SCRIPT_NATIVE(kString, TempString)
QUARN_SCRIPT_NATIVE(kSInt8, int8_t)
QUARN_SCRIPT_NATIVE(kUInt8, uint8_t)
QUARN_SCRIPT_NATIVE(kSInt16, int16_t)
QUARN_SCRIPT_NATIVE(kUInt16, uint16_t)
QUARN_SCRIPT_NATIVE(kSInt32, int32_t)
QUARN_SCRIPT_NATIVE(kUInt32, uint32_t)
QUARN_SCRIPT_NATIVE(kSInt64, int64_t)
QUARN_SCRIPT_NATIVE(kUInt64, uint64_t)
QUARN_SCRIPT_NATIVE(kSingle, float)
QUARN_SCRIPT_NATIVE(kDouble, double)
QUARN_SCRIPT_NATIVE(kVector3, Vector3f)
QUARN_SCRIPT_NATIVE(kVector2, Vector2f)
QUARN_SCRIPT_NATIVE(kVector4, Vector4f)
QUARN_SCRIPT_NATIVE(kRect, Rectf)
QUARN_SCRIPT_NATIVE(kQuaternion, Quaternionf)
QUARN_SCRIPT_NATIVE(kMatrix4x4, Matrix4x4f)
QUARN_SCRIPT_NATIVE(kBounds, AABB)
QUARN_SCRIPT_NATIVE(kColor, ColorRGBA)
QUARN_SCRIPT_NATIVE(kColor32, ColorRGBA32)
QUARN_SCRIPT_NATIVE(kLayerMask, BitField)
QUARN_SCRIPT_NATIVE(kAnimationCurve, AnimationCurveTpl<float>)
QUARN_SCRIPT_NATIVE(kGradient, GradientNEW)
QUARN_SCRIPT_NATIVE(kRectOffset, RectOffset)
QUARN_SCRIPT_NATIVE(kGUIStyle, GUIStyle)
QUARN_SCRIPT_NATIVE(kObjectReference, InstanceID)
#undef QUARN_SCRIPT_NATIVE
template <ScriptValueKind K> using ScriptNativeOf = typename ScriptNative<K>::Type;

/// Kinds whose managed bytes are their native bytes (a field is copied, an array moves as one block).
constexpr bool IsPackedKind(ScriptValueKind kind)
{
    // A range test on the enumerators' order. LoadScriptValue and StoreScriptValue use plain
    // memcpy of sizeof(native) bytes for a kind inside this range, so a new enumerator placed
    // between the two ends must have the same managed and native layout, byte for byte.
    return kind >= ScriptValueKind::kSInt8 && kind <= ScriptValueKind::kLayerMask;
}
/// 1- and 2-byte kinds: aligned after a plain field and after an array of them.
constexpr bool IsSmallKind(ScriptValueKind kind)
{
    // Also depends on enumerator order: the four integer kinds of one or two bytes must stay next
    // to each other, with the wider numbers after them.
    return kind >= ScriptValueKind::kSInt8 && kind <= ScriptValueKind::kUInt16;
}
/// The type-tree name of a number kind's leaf.
constexpr const char* LeafTypeName(ScriptValueKind kind)
{
    // The entries follow the enumerators from kSInt8 to kDouble, and a kind's distance from kSInt8
    // is its index.
    constexpr const char* kNames[] = {"SInt8",  "UInt8",  "SInt16", "UInt16", "int",   "unsigned int",
                                      "SInt64", "UInt64", "float",  "double"};
    // No range check is made here: kSInt8 gives 0 and kDouble gives 9, the last entry.
    // WalkScriptValue calls this only for kinds inside that range.
    return kNames[int(kind) - int(ScriptValueKind::kSInt8)];
}

/// Bytes a kind takes at least in stored data (array counts are checked against it).
constexpr int32_t MinStoredSize(ScriptValueKind kind)
{
    // These are lower bounds for one element. A number above the real least size would refuse
    // arrays that do fit, so when a walk gets shorter its entry here must shrink with it.
    switch (kind)
    {
    // An empty string still takes its 4-byte length.
    case ScriptValueKind::kString: return 4;
    case ScriptValueKind::kSInt8:
    case ScriptValueKind::kUInt8: return 1;
    case ScriptValueKind::kSInt16:
    case ScriptValueKind::kUInt16: return 2;
    case ScriptValueKind::kSInt64:
    case ScriptValueKind::kUInt64:
    case ScriptValueKind::kDouble:
    case ScriptValueKind::kVector2: return 8;
    case ScriptValueKind::kVector3: return 12;
    case ScriptValueKind::kVector4:
    case ScriptValueKind::kRect:
    case ScriptValueKind::kQuaternion:
    case ScriptValueKind::kColor:
    // Four ints of 4 bytes each.
    case ScriptValueKind::kRectOffset:
    // A curve without keys: 4 bytes for the key count, then three 4-byte ints for the two
    // infinities and the rotation order, 16 in all.
    case ScriptValueKind::kAnimationCurve: return 16;
    // Two vectors of three floats, 2 * 12.
    case ScriptValueKind::kBounds: return 24;
    case ScriptValueKind::kMatrix4x4: return 64;
    case ScriptValueKind::kObjectReference: return 12;
    case ScriptValueKind::kGradient: return 52;
    case ScriptValueKind::kGUIStyle: return 316;
    // What is left for the default are the kinds stored as a single 4-byte word: the 32-bit
    // integers, the float, the packed colour and the layer mask.
    default: return 4;
    }
}

namespace script_walk
{
/// The float components of a value made only of floats, from its first one: a pointer to the whole value, so
/// walking its components stays inside it.
template <class V> float* FloatComponents(V& value)
{
    // Catches types whose size is no whole number of floats; a Vector3f passes with 12 % 4 == 0.
    // It cannot tell whether the members really are floats, nor whether the caller's component
    // count matches, so both remain the caller's duty.
    static_assert(std::is_standard_layout_v<V> && sizeof(V) % sizeof(float) == 0);
    return reinterpret_cast<float*>(&value);
}

// Walks the components in memory order as sibling leaves, without a node of its own; the caller
// opens and closes the node around them. `names` must have at least `count` entries.
template <class A, class T> void Floats(A& a, T* values, const char* const* names, int count, int32_t meta = 0)
{
    for (int i = 0; i < count; ++i)
        a.Leaf(values[i], names[i], "float", meta);
}

// Shared by the two-, three- and four-component types, each of which uses only the first `count`
// names.
inline const char* const kXYZW[] = {"x", "y", "z", "w"};

/// A node of `count` float components.
template <class A> void FloatNode(A& a, float* values, const char* name, const char* type, int32_t meta,
                                  int32_t version, int32_t flags, const char* const* names, int count)
{
    // When BeginNode returns false the contents are skipped, the value keeps what it held, and
    // EndNode must not be called. Every walk in this namespace that opens a node keeps to this
    // pairing.
    if (a.BeginNode(name, type, meta, version, flags))
    {
        Floats(a, values, names, count);
        a.EndNode();
    }
}

template <class A> void Vector3(A& a, Vector3f& v, const char* name, int32_t meta)
{
    // `meta` marks only the vector's own node; its components get 0 through the default argument
    // of Floats.
    FloatNode(a, FloatComponents(v), name, "Vector3f", meta, 1, kVectorNodeFlag, kXYZW, 3);
}

template <class A> void Color(A& a, ColorRGBA& c, const char* name, int32_t meta)
{
    static const char* const kNames[] = {"r", "g", "b", "a"};
    // The type name is the same as in PackedColor, so the version tells the two shapes apart: 1 is
    // four floats, 2 is one packed word.
    if (a.BeginNode(name, "ColorRGBA", meta, 1, kVectorNodeFlag))
    {
        // The component leaves carry meta 1, which FloatNode has no parameter for, so the node is
        // opened here by hand.
        Floats(a, FloatComponents(c), kNames, 4, 1);
        a.EndNode();
    }
}

// Walks a RectOffset, four ints. The float Rectf is a different shape and has its own branch in
// WalkScriptValue.
template <class A> void Rect(A& a, RectOffset& r, const char* name, int32_t meta)
{
    if (a.BeginNode(name, "RectOffset", meta, 1, 0))
    {
        a.Leaf(r.m_Left, "m_Left", "int", 0);
        a.Leaf(r.m_Right, "m_Right", "int", 0);
        a.Leaf(r.m_Top, "m_Top", "int", 0);
        a.Leaf(r.m_Bottom, "m_Bottom", "int", 0);
        a.EndNode();
    }
}

template <class A> void Bool(A& a, bool& value, const char* name)
{
    // The value travels as a byte, so a read never puts a raw stored byte into a bool. A stored 7
    // becomes true and is written back as 1. No alignment follows here: callers group their bools
    // and align once after the group.
    uint8_t byte = value ? 1 : 0;
    a.Leaf(byte, name, "bool", 0);
    value = byte != 0;
}

template <class A> void Style(A& a, GUIStyle& s, const char* name, int32_t meta)
{
    // The order of the calls below is the stored order. Stream reads take the bytes in this
    // sequence, so moving, adding or dropping a call changes the format and misplaces everything
    // after it.
    if (!a.BeginNode(name, "GUIStyle", meta, 1, 0))
        return;
    a.String(s.m_Name, "m_Name", 0);
    // Text can end at any byte, so the position is aligned before the first state.
    a.AlignAfter();
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        GUIStyleState& state = s.GetState(i);
        // Each state is a node of its own, so a refused one is passed over alone and the loop goes
        // on with the next.
        if (a.BeginNode(GUIStyle::GetStateName(i), "GUIStyleState", 0, 1, 0))
        {
            a.Reference(state.m_Background, "m_Background", "PPtr<Texture2D>", 0);
            Color(a, state.m_TextColor, "m_TextColor", 0);
            a.EndNode();
        }
    }
    Rect(a, s.m_Border, "m_Border", 0);
    Rect(a, s.m_Margin, "m_Margin", 0);
    Rect(a, s.m_Padding, "m_Padding", 0);
    Rect(a, s.m_Overflow, "m_Overflow", 0);
    a.Reference(s.m_Font, "m_Font", "PPtr<Font>", 0);
    a.Leaf(s.m_FontSize, "m_FontSize", "int", 0);
    a.Leaf(s.m_FontStyle, "m_FontStyle", "int", 0);
    a.Leaf(s.m_Alignment, "m_Alignment", "int", 0);
    Bool(a, s.m_WordWrap, "m_WordWrap");
    Bool(a, s.m_RichText, "m_RichText");
    // The two bools above take two bytes together; one alignment after the pair pads them before
    // the next int.
    a.AlignAfter();
    a.Leaf(s.m_TextClipping, "m_TextClipping", "int", 0);
    a.Leaf(s.m_ImagePosition, "m_ImagePosition", "int", 0);
    FloatNode(a, FloatComponents(s.m_ContentOffset), "m_ContentOffset", "Vector2f", 0, 1, kVectorNodeFlag, kXYZW, 2);
    a.Leaf(s.m_FixedWidth, "m_FixedWidth", "float", 0);
    a.Leaf(s.m_FixedHeight, "m_FixedHeight", "float", 0);
    Bool(a, s.m_StretchWidth, "m_StretchWidth");
    Bool(a, s.m_StretchHeight, "m_StretchHeight");
    a.AlignAfter();
    a.EndNode();
}

/// A packed colour: a "ColorRGBA" node (version 2) holding the word "rgba", which keeps the colour's byte
/// order, so a swapping read reverses it back.
template <class A> void PackedColor(A& a, ColorRGBA32& color, const char* name, int32_t meta, int32_t leafMeta)
{
    // The colour goes through a local word copied with memcpy, which avoids accessing the colour's
    // bytes through a pointer of another type.
    if (a.BeginNode(name, "ColorRGBA", meta, 2, 0))
    {
        uint32_t rgba;
        std::memcpy(&rgba, &color, 4);
        a.Leaf(rgba, "rgba", "unsigned int", leafMeta);
        // Example: stored bytes 11 22 33 44 come out of a swapping Leaf as 44 33 22 11, and this
        // second swap restores 11 22 33 44. Without it red and alpha would change places, and
        // green and blue too.
        if (A::kReads && a.Swaps())
            rgba = __builtin_bswap32(rgba);
        // Runs for every adapter; when nothing was read it puts the same four bytes back.
        std::memcpy(&color, &rgba, 4);
        a.EndNode();
    }
}

/// Every node inside a gradient is hidden (meta 1).
template <class A> void Gradient(A& a, GradientNEW& g, const char* name, int32_t meta)
{
    // The three name tables have eight entries each and are indexed up to kMaxKeyCount, so raising
    // that constant needs longer tables as well.
    static const char* const kKeys[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimes[] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                              "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimes[] = {"atime0", "atime1", "atime2", "atime3",
                                              "atime4", "atime5", "atime6", "atime7"};
    if (!a.BeginNode(name, "GradientNEW", meta, 1, 0))
        return;
    // Every slot is walked, whatever the key counts say, so a gradient's stored size does not
    // depend on how many keys are in use. The counts come only after the slots.
    for (int i = 0; i < GradientNEW::kMaxKeyCount; ++i)
        PackedColor(a, g.m_Keys[i], kKeys[i], 1, 1);
    for (int i = 0; i < GradientNEW::kMaxKeyCount; ++i)
        a.Leaf(g.m_ColorTimes[i], kColorTimes[i], "UInt16", 1);
    for (int i = 0; i < GradientNEW::kMaxKeyCount; ++i)
        a.Leaf(g.m_AlphaTimes[i], kAlphaTimes[i], "UInt16", 1);
    a.Leaf(g.m_NumColorKeys, "m_NumColorKeys", "UInt8", 1);
    a.Leaf(g.m_NumAlphaKeys, "m_NumAlphaKeys", "UInt8", 1);
    // The two counts are single bytes, so the position is aligned before the node is closed.
    a.AlignAfter();
    a.EndNode();
}

template <class A> void Curve(A& a, AnimationCurveTpl<float>& curve, const char* name, int32_t meta)
{
    if (!a.BeginNode(name, "AnimationCurve", meta, 2, 0))
        return;
    a.Keys(curve.GetKeys());
    // The walk uses int copies because the curve exposes these three through getters and setters.
    // Starting from the current values means a leaf that a read leaves untouched keeps its old
    // setting.
    int32_t pre = curve.GetPreInfinity(), post = curve.GetPostInfinity(), order = curve.GetRotationOrder();
    a.Leaf(pre, "m_PreInfinity", "int", 1);
    a.Leaf(post, "m_PostInfinity", "int", 1);
    a.Leaf(order, "m_RotationOrder", "int", 1);
    // Only reading adapters store the copies back, so writing or describing a curve does not
    // modify it here. kReads has to be a compile-time constant of the adapter type.
    if constexpr (A::kReads)
    {
        curve.SetPreInfinity(pre);
        curve.SetPostInfinity(post);
        curve.SetRotationOrder(order);
        // The keys were filled in directly through GetKeys, so anything the curve cached from its
        // earlier keys has to be dropped.
        curve.InvalidateCache();
    }
    a.EndNode();
}
} // namespace script_walk

/// Walks one value of kind K under `name`. `inArray`: an element, so small kinds are not aligned one by one.
template <ScriptValueKind K, class A>
void WalkScriptValue(A& a, ScriptNativeOf<K>& v, const char* name, int32_t meta, bool inArray)
{
    using namespace script_walk;
    // The branches are chosen at compile time, so each instantiation compiles only the calls that
    // suit its native type. There is no final else: a kind with a native type but no branch would
    // compile and walk nothing, so a new kind needs a branch here.
    constexpr ScriptValueKind kind = K;
    if constexpr (kind == ScriptValueKind::kString)
        a.String(v, name, meta);
    else if constexpr (kind >= ScriptValueKind::kSInt8 && kind <= ScriptValueKind::kDouble)
        a.Leaf(v, name, LeafTypeName(kind), meta);
    else if constexpr (kind == ScriptValueKind::kVector3)
        Vector3(a, v, name, meta);
    else if constexpr (kind == ScriptValueKind::kVector2)
        FloatNode(a, FloatComponents(v), name, "Vector2f", meta, 1, kVectorNodeFlag, kXYZW, 2);
    else if constexpr (kind == ScriptValueKind::kVector4)
        FloatNode(a, FloatComponents(v), name, "Vector4f", meta, 1, kVectorNodeFlag, kXYZW, 4);
    else if constexpr (kind == ScriptValueKind::kQuaternion)
        FloatNode(a, FloatComponents(v), name, "Quaternionf", meta, 1, kVectorNodeFlag, kXYZW, 4);
    else if constexpr (kind == ScriptValueKind::kRect)
    {
        // The last two names are sizes, not corners, so kXYZW cannot be used. Unlike the vectors,
        // this node has version 2 and no vector flag.
        static const char* const kNames[] = {"x", "y", "width", "height"};
        FloatNode(a, FloatComponents(v), name, "Rectf", meta, 2, 0, kNames, 4);
    }
    else if constexpr (kind == ScriptValueKind::kMatrix4x4)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        if (a.BeginNode(name, "Matrix4x4f", meta, 1, 0))
        {
            // Elements go through Get(row, column), so the stored order is row by row however the
            // matrix lies in memory. Row 1, column 2 picks name 4 * 1 + 2 = 6, "e12".
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    a.Leaf(v.Get(row, column), kNames[4 * row + column], "float", 0);
            a.EndNode();
        }
    }
    else if constexpr (kind == ScriptValueKind::kBounds)
    {
        if (a.BeginNode(name, "AABB", meta, 1, 0))
        {
            Vector3(a, v.m_Center, "m_Center", 0);
            Vector3(a, v.m_Extent, "m_Extent", 0);
            a.EndNode();
        }
    }
    else if constexpr (kind == ScriptValueKind::kColor)
        Color(a, v, name, meta);
    else if constexpr (kind == ScriptValueKind::kColor32)
        PackedColor(a, v, name, meta, 1);
    else if constexpr (kind == ScriptValueKind::kLayerMask)
    {
        if (a.BeginNode(name, "BitField", meta, 2, 0))
        {
            a.Leaf(v.m_Bits, "m_Bits", "unsigned int", 0x400001);
            // Must come after the Leaf, since it corrects the bits just read. In version 1 data a
            // mask with bit 0x20 set gets its upper 16 bits set too: 0x00000020 becomes
            // 0xFFFF0020, while 0x0000001F stays as it is. Version 2 data is taken unchanged.
            if (a.IsStoredVersion(1) && (v.m_Bits & 0x20) != 0)
                v.m_Bits |= 0xFFFF0000u;
            a.EndNode();
        }
    }
    else if constexpr (kind == ScriptValueKind::kAnimationCurve)
        Curve(a, v, name, meta);
    else if constexpr (kind == ScriptValueKind::kGradient)
        Gradient(a, v, name, meta);
    else if constexpr (kind == ScriptValueKind::kRectOffset)
        Rect(a, v, name, meta);
    else if constexpr (kind == ScriptValueKind::kGUIStyle)
        Style(a, v, name, meta);
    else if constexpr (kind == ScriptValueKind::kObjectReference)
        a.Reference(v, name, nullptr, meta);
    // Elements stay packed and whoever walks the array aligns once at its end: three int16
    // elements take 6 bytes plus one padding, not three padded words.
    if constexpr (IsSmallKind(K))
        if (!inArray)
            a.AlignAfter();
}
