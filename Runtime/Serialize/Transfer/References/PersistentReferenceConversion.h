// Conversion between a serialized reference (file ID, path ID) and an in-memory InstanceID. The persistent
// manager answers both questions; until it installs its answers every pair reads as null and every ID
// writes as (0, 0).
#pragma once

#include <cstdint>

#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

/// A reference as a serialized file stores it: the file (0 = this file, n = n-th external reference) and the
/// object's identifier inside that file (0 = null).
struct FileAndPathID
{
    int32_t fileID = 0;
    int64_t pathID = 0;
};

/// The persistent manager's side of the two conversions; either entry may be null.
struct PersistentReferenceHooks
{
    /// Read side; only called for a non-zero path ID.
    InstanceID (*localFileIDToInstanceID)(const FileAndPathID& fileAndPath);
    /// Write side; only called for a non-zero ID.
    FileAndPathID (*instanceIDToLocalFileID)(InstanceID id);
};

/// Installs the conversions; null removes them.
void SetPersistentReferenceHooks(const PersistentReferenceHooks* hooks);
const PersistentReferenceHooks* GetPersistentReferenceHooks();

/// Read side: a path ID of 0 gives 0; otherwise the InstanceID registered for the pair (0 when the pair names
/// an unknown external file or no persistent manager is present).
InstanceID LocalFileIDToInstanceID(const FileAndPathID& fileAndPath);
/// Write side: 0, or an ID not mapped to any file, gives (0, 0).
FileAndPathID InstanceIDToLocalFileID(InstanceID id);
