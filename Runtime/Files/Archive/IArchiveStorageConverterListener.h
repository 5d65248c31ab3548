// IArchiveStorageConverterListener: the owner's say in a streamed archive conversion.
#pragma once

class ArchiveStorageConverter;
class ArchiveStorageReader;

/// Called from the thread that runs the conversion step (the feeding thread or the converter's worker).
/// False from either call fails the conversion.
class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() = default;
    /// The header and block tables were parsed; the usual place to call BeginArchiveFile.
    virtual bool OnHeaderParsed(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    /// The directory became known (once).
    virtual bool OnDirectoryKnown(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
};
