// The stencil material cache: a list of entries walked in insertion order, one shared copy of the base
// material per distinct request with its users counted; and the destroy helpers.
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Masking/StencilPropertyNames.h"

namespace QuarnEngine
{
namespace
{
// Hands out shared copies of UI materials with stencil settings written into them. Add walks one
// static list for an entry whose base material and settings all match and raises its count;
// failing that it builds a copy, sets its properties and files it. Remove finds the entry by the
// copy rather than by the base and destroys the copy when the count reaches zero, so each Add that
// returned a copy needs one matching Remove. The name helpers at the top serve the readable name a
// copy gets, and DestroyHelpers picks the kind of destruction by where the code runs.
const char* StencilOpName(StencilOp op)
{
    static const char* const kNames[] = {"Keep", "Zero", "Replace", "IncrementSaturate",
                                         "DecrementSaturate", "Invert", "IncrementWrap", "DecrementWrap"};
    const auto index = static_cast<uint32_t>(op);
    // The cast to unsigned turns a negative value into a very large one, so this single comparison
    // guards both ends: -1 and 8 both give "Unknown".
    return index < std::size(kNames) ? kNames[index] : "Unknown";
}

const char* CompareName(CompareFunction compare)
{
    static const char* const kNames[] = {"Disabled", "Never", "Less", "Equal", "LessEqual",
                                         "Greater", "NotEqual", "GreaterEqual", "Always"};
    const auto index = static_cast<uint32_t>(compare);
    return index < std::size(kNames) ? kNames[index] : "Unknown";
}

std::string ColorMaskName(ColorWriteMask mask)
{
    const int32_t bits = static_cast<int32_t>(mask);
    // 15 is 8 + 4 + 2 + 1, all four channels together.
    if (bits == 15)
        return "All";
    std::string name;
    for (auto [bit, text] : {std::pair{8, "Red"}, std::pair{4, "Green"}, std::pair{2, "Blue"}, std::pair{1, "Alpha"}})
        if ((bits & bit) != 0)
            name += (name.empty() ? "" : ", ") + std::string(text);
    // Bits 10 (8 + 2) give "Red, Blue"; a mask with none of the four bits, such as 0, falls back
    // to its number.
    return name.empty() ? std::to_string(bits) : name;
}

/// The first stencil property the material lacks, or null when it has all six.
const char* MissingProperty(Material* material)
{
    using namespace stencil_names;
    // The order decides which name the warning in Add reports when several are lacking. The
    // alpha-clip property is left out because Add treats it as optional.
    for (const char* name : {kStencilRef, kStencilOp, kStencilComp, kStencilReadMask, kStencilWriteMask, kColorMask})
        if (!material->HasPropertyByName(tollan::NewString(name)))
            return name;
    return nullptr;
}
} // namespace

void StencilEntry::Construct()
{
    compareFunction = CompareFunction::Always;
}

tollan::Ref<tollan::List<StencilEntry*>> StencilMaterial::Entries()
{
    StaticFields* statics = Statics();
    // Made on first use, so the methods below need no set-up call as long as they reach the list
    // through here.
    if (statics->m_List.Get() == nullptr)
        statics->m_List = tollan::List<StencilEntry*>::New();
    return statics->m_List;
}

int32_t StencilMaterial::EntryCount() { return Entries()->GetCount(); }

tollan::Ref<Material> StencilMaterial::AddObsolete(tollan::Ref<Material>, int32_t)
{
    // Ignores both arguments and leaves the list alone; the caller gets null, not its base
    // material back.
    return nullptr;
}

tollan::Ref<Material> StencilMaterial::AddWithFullMasks(tollan::Ref<Material> baseMat, int32_t stencilID, StencilOp operation,
                                                        CompareFunction compareFunction, ColorWriteMask colorWriteMask)
{
    // 255 sets all eight bits of each mask, so the whole stencil value is read and written.
    return Add(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255);
}

tollan::Ref<Material> StencilMaterial::Add(tollan::Ref<Material> baseMat, int32_t stencilID, StencilOp operation,
                                           CompareFunction compareFunction, ColorWriteMask colorWriteMask, int32_t readMask,
                                           int32_t writeMask)
{
    // An id of zero or less with all channels written asks for nothing special, so the base itself
    // comes back and no entry is made. Id 0 with a narrower colour mask still gets a copy.
    if ((stencilID <= 0 && colorWriteMask == ColorWriteMask::All) || !Exists(baseMat.Get()))
        return baseMat;
    // Checked before the list is touched, so a material without the stencil properties never gets
    // an entry and is returned unchanged.
    if (const char* missing = MissingProperty(baseMat.Get()))
    {
        Debug::LogWarningWithContext(Concat("Material ", baseMat->get_name(), " doesn't have ", missing,
                                            " property: it cannot be used with stencil masks."),
                                     baseMat.Get());
        return baseMat;
    }

    tollan::Ref<tollan::List<StencilEntry*>> list = Entries();
    for (int32_t i = 0; i < list->GetCount(); ++i)
    {
        StencilEntry* entry = list->GetItem(i);
        // All seven values form the key: two requests that differ only in read mask, say 255 and
        // 1, get separate copies.
        if (SameObject(entry->baseMat.Get(), baseMat.Get()) && entry->stencilId == stencilID &&
            entry->operation == operation && entry->compareFunction == compareFunction &&
            entry->readMask == readMask && entry->writeMask == writeMask && entry->colorMask == colorWriteMask)
        {
            ++entry->count;
            return entry->customMat;
        }
    }

    tollan::Ref<StencilEntry> entry = New<StencilEntry>();
    // The first user is the caller about to receive the copy.
    entry->count = 1;
    entry->baseMat = baseMat;
    tollan::Ref<Material> custom = static_cast<Material*>(static_cast<void*>(tollan::NewObject(Material::ManagedClass())));
    // The base's values are copied before the stencil values are set below, so that the request
    // overrides what the base held.
    custom->ConstructCopy(baseMat);
    custom->set_hideFlags(static_cast<HideFlags>(61));
    entry->customMat = custom;
    entry->stencilId = stencilID;
    entry->operation = operation;
    entry->compareFunction = compareFunction;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorWriteMask;
    // Clipping matters only when drawing can change the stencil buffer: Keep leaves it as it is,
    // and a write mask of 0 blocks the write. Replace with mask 255 gives true, Replace with mask
    // 0 gives false.
    const bool alphaClip = operation != StencilOp::Keep && writeMask > 0;
    entry->useAlphaClip = alphaClip;
    // The string from ColorMaskName is a temporary that lives until the end of this full
    // expression, so its c_str() must be used up within the call.
    custom->set_name(Concat("Stencil Id:", stencilID, ", Op:", StencilOpName(operation), ", Comp:",
                            CompareName(compareFunction), ", WriteMask:", writeMask, ", ReadMask:", readMask,
                            ", ColorMask:", ColorMaskName(colorWriteMask).c_str(), ", AlphaClip:", alphaClip, " (",
                            baseMat->get_name(), ")"));

    using namespace stencil_names;
    custom->SetInt(tollan::NewString(kStencilRef), stencilID);
    custom->SetInt(tollan::NewString(kStencilOp), static_cast<int32_t>(operation));
    custom->SetInt(tollan::NewString(kStencilComp), static_cast<int32_t>(compareFunction));
    custom->SetInt(tollan::NewString(kStencilReadMask), readMask);
    custom->SetInt(tollan::NewString(kStencilWriteMask), writeMask);
    custom->SetInt(tollan::NewString(kColorMask), static_cast<int32_t>(colorWriteMask));
    // MissingProperty does not vouch for this property, hence the separate test.
    if (custom->HasPropertyByName(tollan::NewString(kUseAlphaClip)))
        custom->SetInt(tollan::NewString(kUseAlphaClip), alphaClip ? 1 : 0);
    // Set in both directions, because the copy may have taken over an enabled keyword from its
    // base.
    if (alphaClip)
        custom->EnableKeyword(tollan::NewString(kAlphaClipKeyword));
    else
        custom->DisableKeyword(tollan::NewString(kAlphaClipKeyword));

    list->Add(entry.Get());
    return custom;
}

void StencilMaterial::Remove(tollan::Ref<Material> customMat)
{
    if (customMat.Get() == nullptr)
        return;
    tollan::Ref<tollan::List<StencilEntry*>> list = Entries();
    for (int32_t i = 0; i < list->GetCount(); ++i)
    {
        StencilEntry* entry = list->GetItem(i);
        if (!SameObject(entry->customMat.Get(), customMat.Get()))
            continue;
        // Two equal Adds leave a count of 2: the first Remove only lowers it to 1, the second
        // destroys the copy and drops the entry.
        if (--entry->count == 0)
        {
            DestroyHelpers::DestroyImmediate(entry->customMat.Get());
            entry->baseMat = nullptr;
            list->RemoveAt(i);
        }
        // A copy belongs to one entry, so the walk ends here; that also keeps it clear of the
        // indexes RemoveAt has just shifted.
        return;
    }
}

void StencilMaterial::DestroyAll()
{
    tollan::Ref<tollan::List<StencilEntry*>> list = Entries();
    for (int32_t i = 0; i < list->GetCount(); ++i)
    {
        StencilEntry* entry = list->GetItem(i);
        // The counts are not consulted: a copy still in use is destroyed as well, and a later
        // Remove for it finds no entry and does nothing.
        DestroyHelpers::DestroyImmediate(entry->customMat.Get());
        entry->baseMat = nullptr;
    }
    list->Clear();
}

void DestroyHelpers::Destroy(tollan::Ref<::QuarnEngine::Object> obj)
{
    if (obj.Get() == nullptr)
        return;
    if (Application::get_isPlaying())
    {
        // Only a game object is taken out of its parent first; a component or a material has no
        // parent to leave and goes straight to DestroyNow.
        if (GameObject* go = As<GameObject>(obj.Get()).Get())
            go->get_transform()->set_parentInternal(nullptr);
        ::QuarnEngine::Object::DestroyNow(obj);
    }
    else
        ::QuarnEngine::Object::DestroyImmediateNow(obj);
}

void DestroyHelpers::DestroyImmediate(tollan::Ref<::QuarnEngine::Object> obj)
{
    if (obj.Get() == nullptr)
        return;
    // The choice here hangs on the editor, not on play mode as in Destroy: while playing in the
    // editor, Destroy calls DestroyNow and this calls DestroyImmediateNow.
    if (Application::get_isEditor())
        ::QuarnEngine::Object::DestroyImmediateNow(obj);
    else
        ::QuarnEngine::Object::DestroyNow(obj);
}
} // namespace QuarnEngine
