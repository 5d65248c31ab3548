// DeviceIdentity: what the shell tells the engine about the device: its model and generation, screen
// density, system name and version, the vendor identifier kept in the library folder, the advertising
// identifier and the system fonts to fall back on. Answers are worked out once and kept for the process as
// C strings owned here.
#pragma once

/// The hardware model (the kernel's machine name), e.g. "x86_64".
const char* QuarnGetDeviceModel();
/// The device generation of a model text (0 for models the table does not know).
int QuarnDeviceGenerationOfModel(const char* model);
/// QuarnDeviceGenerationOfModel of the device's model; 0 is not kept, so it is asked again.
int QuarnGetDeviceGeneration();
/// Dots per inch of a device generation (0 when unknown).
float QuarnScreenDPIOfGeneration(int generation);
/// QuarnScreenDPIOfGeneration of the device's generation, computed once.
float QuarnGetScreenDPI();

const char* QuarnGetDeviceName();
const char* QuarnGetSystemName();
/// "9.1" unless set otherwise.
const char* QuarnGetSystemVersion();
/// Replaces the system version (tests); null restores "9.1".
void QuarnSetSystemVersion(const char* version);

/// A random UUID made on first use and kept in "vendor-identifier" of the library folder, so it stays the
/// same across runs; null when the folder cannot be written and nothing is kept.
const char* QuarnGetVendorIdentifier();
/// Forgets the cached vendor identifier (the file stays), so the next call reads the folder again.
void QuarnResetVendorIdentifierCache();

/// The platform's advertising-identifier service; none is present unless one is installed (tests).
struct AdvertisingIdentifierProvider
{
    const char* (*identifier)();
    bool (*trackingEnabled)();
};
void QuarnSetAdvertisingIdentifierProvider(const AdvertisingIdentifierProvider* provider);
/// The identifier, read anew on every call; null without the service and whenever the user turned tracking
/// off. Two calls with an unchanged identifier answer the same pointer.
const char* QuarnGetAdvertisingIdentifier();
bool QuarnIsAdvertisingTrackingEnabled();

/// The 16 font family names, null-terminated.
const char* const* QuarnGetSystemFontFallbacks();
