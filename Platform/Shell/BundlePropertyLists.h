// BundlePropertyLists: the property lists of the application bundle: the information dictionary
// "Info.plist" and the provisioning profile "embedded.mobileprovision", whose property list sits between
// signature bytes.
#pragma once

#include <string>

/// The property-list text inside a provisioning profile's text: from "<plist" through "</plist>". False when
/// the text holds none, or begins with "<plist" (nothing before it: not a signed profile).
bool ExtractProvisioningPropertyList(const std::string& profileText, std::string& propertyList);

/// The string value of `key` in a property list's text (XML or binary); false when it does not parse, is
/// not a dictionary or has no string under the key.
bool ReadPropertyListString(const std::string& propertyList, const char* key, std::string& value);
/// The boolean value of `key`; false when the text does not parse or has no boolean under the key.
bool ReadPropertyListBool(const std::string& propertyList, const char* key, bool& value);

/// How a provisioning profile's property list installs the application: 4 for all devices
/// ("ProvisionsAllDevices" true), else with a "ProvisionedDevices" list 2 when its entitlements allow
/// debugging ("get-task-allow" true) and 3 when not, else 1.
int InstallModeOfProvisioningPropertyList(const std::string& propertyList);
/// 0 without a provisioning profile in the bundle, else its install mode (1 when its list cannot be read).
int QuarnGetInstallMode();

/// The string of `key` in the bundle's "Info.plist"; false when the file or the key is missing.
bool QuarnGetInfoString(const char* key, std::string& value);
/// The boolean of `key` in the bundle's "Info.plist"; false when the file or a boolean under the key is missing.
bool QuarnGetInfoBool(const char* key, bool& value);
/// The string of `key` in the bundle's provisioning profile; false without a profile or the key.
bool QuarnGetProvisioningString(const char* key, std::string& value);
/// "UILaunchStoryboardName" of the information dictionary, looked up once; null when there is none.
const char* QuarnGetLaunchStoryboardName();
