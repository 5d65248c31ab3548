/*
 * Answers questions about the bundle's property lists by reading a whole file, cutting out the
 * embedded list when it is a provisioning profile, and parsing the text with libplist. Each query
 * frees its parsed tree before returning, so results are copied out and no node outlives the call.
 * Files are read and parsed anew per query; only the launch storyboard name is remembered.
 */
#include "Platform/Shell/BundlePropertyLists.h"

#include <plist/plist.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "Platform/Shell/ShellPaths.h"

namespace
{
/// Files larger than this are not property lists of a bundle.
constexpr std::streamoff kMaximumFileSize = 16 << 20;

// Finds the size by seeking to the end and refuses oversized files before allocating. An empty
// file succeeds with empty text, which ParseDictionary then turns down.
bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaximumFileSize)
        return false;
    in.seekg(0);
    text.assign(size_t(size), '\0');
    return bool(in.read(text.data(), size));
}

std::string BundleFile(const char* name)
{
    return std::string(QuarnGetBundlePath()) + "/" + name;
}
} // namespace

bool ExtractProvisioningPropertyList(const std::string& profileText, std::string& propertyList)
{
    const size_t start = profileText.find("<plist");
    if (start == std::string::npos || start == 0)
        return false;
    const std::string closing = "</plist>";
    const size_t end = profileText.find(closing, start);
    if (end == std::string::npos)
        return false;
    // `end` is where the closing tag begins, so its 8 characters are added: with start 60 and end
    // 500 the length is 500 + 8 - 60 = 448.
    propertyList = profileText.substr(start, end + closing.size() - start);
    return true;
}

namespace
{
using PropertyListOwner = std::unique_ptr<void, void (*)(plist_t)>;

/// The parsed root dictionary of a property list's text (XML or binary); null when it is none.
PropertyListOwner ParseDictionary(const std::string& propertyList)
{
    PropertyListOwner owner(nullptr, &plist_free);
    // The size limit also keeps the narrowing to uint32_t below lossless.
    if (propertyList.empty() || propertyList.size() > size_t(kMaximumFileSize))
        return owner;
    plist_t root = nullptr;
    // Binary property lists begin with the bytes "bplist"; everything else is tried as XML.
    if (propertyList.compare(0, 6, "bplist") == 0)
        plist_from_bin(propertyList.data(), uint32_t(propertyList.size()), &root);
    else
        plist_from_xml(propertyList.data(), uint32_t(propertyList.size()), &root);
    // The owner takes the tree before its type is checked, so a root that is not a dictionary is
    // freed by the reset below.
    owner.reset(root);
    if (root != nullptr && plist_get_node_type(root) != PLIST_DICT)
        owner.reset();
    return owner;
}

// A null dictionary, a missing key and a value of another type all read as false, so callers can
// pass on a failed lookup unchecked.
bool BoolItem(plist_t dictionary, const char* key)
{
    plist_t item = dictionary != nullptr ? plist_dict_get_item(dictionary, key) : nullptr;
    uint8_t value = 0;
    if (item != nullptr && plist_get_node_type(item) == PLIST_BOOLEAN)
        plist_get_bool_val(item, &value);
    return value != 0;
}
} // namespace

bool ReadPropertyListString(const std::string& propertyList, const char* key, std::string& value)
{
    if (key == nullptr)
        return false;
    PropertyListOwner root = ParseDictionary(propertyList);
    if (root == nullptr)
        return false;
    plist_t item = plist_dict_get_item(root.get(), key);
    if (item == nullptr || plist_get_node_type(item) != PLIST_STRING)
        return false;
    char* text = nullptr;
    // libplist hands back an allocated copy, which has to be freed here once `value` holds the
    // text.
    plist_get_string_val(item, &text);
    if (text == nullptr)
        return false;
    value = text;
    std::free(text);
    return true;
}

bool ReadPropertyListBool(const std::string& propertyList, const char* key, bool& value)
{
    if (key == nullptr)
        return false;
    PropertyListOwner root = ParseDictionary(propertyList);
    plist_t item = root != nullptr ? plist_dict_get_item(root.get(), key) : nullptr;
    // Tested here because BoolItem cannot tell a missing key from a stored false. `value` is left
    // untouched on failure.
    if (item == nullptr || plist_get_node_type(item) != PLIST_BOOLEAN)
        return false;
    value = BoolItem(root.get(), key);
    return true;
}

int InstallModeOfProvisioningPropertyList(const std::string& propertyList)
{
    PropertyListOwner root = ParseDictionary(propertyList);
    if (root == nullptr)
        return 1;
    // Checked first, so it wins even when the profile also lists devices.
    if (BoolItem(root.get(), "ProvisionsAllDevices"))
        return 4;
    plist_t devices = plist_dict_get_item(root.get(), "ProvisionedDevices");
    if (devices == nullptr || plist_get_node_type(devices) != PLIST_ARRAY)
        return 1;
    plist_t entitlements = plist_dict_get_item(root.get(), "Entitlements");
    // Entitlements of the wrong type are treated as absent. A device list without usable
    // entitlements therefore gives 3, not 1.
    if (entitlements != nullptr && plist_get_node_type(entitlements) != PLIST_DICT)
        entitlements = nullptr;
    return BoolItem(entitlements, "get-task-allow") ? 2 : 3;
}

int QuarnGetInstallMode()
{
    std::string text;
    if (!ReadFile(BundleFile("embedded.mobileprovision"), text))
        return 0;
    std::string propertyList;
    // A profile that was read but holds no extractable list still counts as present, hence 1
    // rather than 0.
    return ExtractProvisioningPropertyList(text, propertyList) ? InstallModeOfProvisioningPropertyList(propertyList) : 1;
}

bool QuarnGetInfoString(const char* key, std::string& value)
{
    std::string text;
    return ReadFile(BundleFile("Info.plist"), text) && ReadPropertyListString(text, key, value);
}

bool QuarnGetInfoBool(const char* key, bool& value)
{
    std::string text;
    return ReadFile(BundleFile("Info.plist"), text) && ReadPropertyListBool(text, key, value);
}

bool QuarnGetProvisioningString(const char* key, std::string& value)
{
    std::string text;
    std::string propertyList;
    return ReadFile(BundleFile("embedded.mobileprovision"), text) && ExtractProvisioningPropertyList(text, propertyList) &&
           ReadPropertyListString(propertyList, key, value);
}

const char* QuarnGetLaunchStoryboardName()
{
    // The string is deliberately never freed, so the returned pointer stays valid for the life of
    // the process. A missing name is remembered too: the null is not looked up again.
    static const std::string* name = [] {
        std::string value;
        return QuarnGetInfoString("UILaunchStoryboardName", value) ? new std::string(value) : nullptr;
    }();
    return name != nullptr ? name->c_str() : nullptr;
}
