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
    propertyList = profileText.substr(start, end + closing.size() - start);
    return true;
}

bool ReadPropertyListString(const std::string& propertyList, const char* key, std::string& value)
{
    if (key == nullptr || propertyList.empty() || propertyList.size() > size_t(kMaximumFileSize))
        return false;
    plist_t root = nullptr;
    if (propertyList.compare(0, 6, "bplist") == 0)
        plist_from_bin(propertyList.data(), uint32_t(propertyList.size()), &root);
    else
        plist_from_xml(propertyList.data(), uint32_t(propertyList.size()), &root);
    if (root == nullptr)
        return false;
    std::unique_ptr<void, void (*)(plist_t)> owner(root, &plist_free);
    if (plist_get_node_type(root) != PLIST_DICT)
        return false;
    plist_t item = plist_dict_get_item(root, key);
    if (item == nullptr || plist_get_node_type(item) != PLIST_STRING)
        return false;
    char* text = nullptr;
    plist_get_string_val(item, &text);
    if (text == nullptr)
        return false;
    value = text;
    std::free(text);
    return true;
}

bool QuarnGetInfoString(const char* key, std::string& value)
{
    std::string text;
    return ReadFile(BundleFile("Info.plist"), text) && ReadPropertyListString(text, key, value);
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
    static const std::string* name = [] {
        std::string value;
        return QuarnGetInfoString("UILaunchStoryboardName", value) ? new std::string(value) : nullptr;
    }();
    return name != nullptr ? name->c_str() : nullptr;
}
