// The authored curves of a clip: rotation, vector and float curves on transform paths and properties, and
// object-reference curves, with their stored forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Serialize/Transfer/AnimationCurveTransfer.h"

/// The script asset of a script property's curve: held as any object, stored as a script reference.
struct CurveScriptPPtr : PPtr<Object>
{
    using PPtr<Object>::PPtr;
    // Hides the base's type string, so the stored type is the script reference while the member
    // remains a PPtr<Object> in memory.
    static constexpr const char* GetTypeString() { return "PPtr<MonoScript>"; }
};

inline constexpr TransferMetaFlags kCurveArrayFlags = TransferMetaFlags(1);
// Goes with a key's value and slopes, but not with its plain float time.
inline constexpr TransferMetaFlags kMathTypeFlags = TransferMetaFlags(0x200000);

/// Quaternion and vector keys: time, value, in- and out-slope.
template <class T> struct SerializeTraits<KeyframeTpl<T>, std::enable_if_t<!std::is_same_v<T, float>>>
{
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    // The in-memory size serves as the least stored size, which holds only while the key has no
    // padding and no field beyond the four transferred below.
    static constexpr uint64_t kMinStoredSize = sizeof(KeyframeTpl<T>);
    template <class TransferFunction> static void Transfer(KeyframeTpl<T>& key, TransferFunction& transfer, TransferMetaFlags)
    {
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value", kMathTypeFlags);
        transfer.Transfer(key.inSlope, "inSlope", kMathTypeFlags);
        transfer.Transfer(key.outSlope, "outSlope", kMathTypeFlags);
    }
};

/// The curve of a rotation or vector record ("AnimationCurve", version 2).
template <class T> struct TransformCurveTransfer
{
    static const char* GetTypeString() { return "AnimationCurve"; }
    // A reference, so reading fills the owner's curve directly; the wrapper must not outlive that
    // curve.
    AnimationCurveTpl<T>& curve;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(curve.GetKeys(), "m_Curve", kCurveArrayFlags);
        // These settings are reached through getters and setters, so they pass through locals: a
        // write sends the current values, and a read overwrites them.
        int32_t pre = curve.GetPreInfinity(), post = curve.GetPostInfinity(), order = curve.GetRotationOrder();
        transfer.Transfer(pre, "m_PreInfinity", kCurveArrayFlags);
        transfer.Transfer(post, "m_PostInfinity", kCurveArrayFlags);
        transfer.Transfer(order, "m_RotationOrder", kCurveArrayFlags);
        // Only a read copies the locals back, which leaves the source curve unchanged while
        // writing.
        if constexpr (TransferFunction::kIsReading)
        {
            curve.SetPreInfinity(pre);
            curve.SetPostInfinity(post);
            curve.SetRotationOrder(order);
            // The keys were replaced in place through GetKeys, so whatever the curve cached from
            // its former keys has to be dropped.
            curve.InvalidateCache();
        }
    }
};

// A clip curve bound to a transform path. The stored type name is a template argument, so one body
// serves both rotation and vector records while each keeps its own name.
template <class T, const char* kTypeName> struct PathCurve
{
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransformCurveTransfer<T> curveTransfer{curve};
        transfer.Transfer(curveTransfer, "curve");
        transfer.Transfer(path, "path");
        // The path can end at an arbitrary byte, so the stream is aligned before the next record.
        transfer.Align();
    }

    AnimationCurveTpl<T> curve;
    std::string path;
    // Not transferred: a newly constructed curve still has 0 here after it is read.
    uint32_t hash = 0;
};

// Named arrays are needed because a string literal cannot be a template argument; being inline,
// they are one object across translation units, so PathCurve is the same type in each.
inline constexpr char kQuaternionCurveName[] = "QuaternionCurve";
inline constexpr char kVector3CurveName[] = "Vector3Curve";
using QuaternionCurve = PathCurve<Quaternionf, kQuaternionCurveName>;
using Vector3Curve = PathCurve<Vector3f, kVector3CurveName>;

// A curve on a single float property, identified by path, class, attribute and, for script
// properties, the script. Its keys go through AnimationCurveTransfer, not the
// TransformCurveTransfer of the rotation and vector curves.
struct FloatCurve
{
    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        AnimationCurveTransfer curveTransfer{curve};
        transfer.Transfer(curveTransfer, "curve");
        transfer.Transfer(attribute, "attribute");
        // Both strings are followed by an alignment of their own, so the order of transfers and
        // Align calls is part of the stored layout.
        transfer.Align();
        transfer.Transfer(path, "path");
        transfer.Align();
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }

    AnimationCurve curve;
    std::string attribute;
    std::string path;
    // 32 bits here, whereas GenericBinding keeps its class ID in 16.
    int32_t classID = 0;
    CurveScriptPPtr script;
    // Left out of Transfer, like the hash of PathCurve.
    uint32_t hash = 0;
};

// Carries no slopes, since object references cannot be interpolated.
struct PPtrKeyframe
{
    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }

    float time = 0;
    PPtr<Object> value;
};

// The object-reference counterpart of FloatCurve: the same identifying fields in the same order,
// but the keys are a plain vector without infinity modes, and there is no hash.
struct PPtrCurve
{
    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Align();
        transfer.Transfer(path, "path");
        transfer.Align();
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }

    std::vector<PPtrKeyframe> curve;
    std::string attribute;
    std::string path;
    int32_t classID = 0;
    CurveScriptPPtr script;
};
