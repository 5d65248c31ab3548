// A scripted handler for tests: claims paths with a prefix, keeps named files in memory, and can be told to
// cut writes short or to fail closing.
#pragma once

#include <cstring>
#include <map>
#include <string>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystemHandler.h"

// Stands in for real storage by keeping file bytes in a map and giving each opened entry a
// heap-allocated Cursor that points at them. Open stores the Cursor in the entry, reads and writes
// move its position, and Close frees it, so a Cursor belongs to its entry from Open to Close.
// Size, Exists, IsDirectory and Delete look up the path instead and need no open file. Tests
// change the public fields between calls to script results and read the counters afterwards.
class FakeFileHandler : public FileSystemHandler
{
public:
    explicit FakeFileHandler(std::string prefix) : m_Prefix(std::move(prefix)) {}

    std::map<std::string, std::string> files; ///< path -> bytes
    std::map<std::string, bool> directories;  ///< listed as directories by Enumerate
    // The default is the largest uint64_t, which means no limit.
    uint64_t writeLimit = ~uint64_t(0);       ///< at most this many bytes per Write
    bool closeSucceeds = true;
    bool enumerateSucceeds = true;
    int attachCount = 0;
    int openCount = 0;

    bool Open(FileEntry& entry, int mode, uint32_t) override
    {
        // Counted before the lookup, so failed opens count too and tests can tell how often a
        // caller retried.
        ++openCount;
        AttachEntry(entry);
        auto it = files.find(entry.GetPath());
        if (it == files.end())
        {
            // Only mode 0 demands an existing file; the other modes create an empty one.
            if (mode == 0)
            {
                entry.SetError(kFileErrorNotFound);
                return false;
            }
            it = files.emplace(entry.GetPath(), std::string()).first;
        }
        if (mode == 1)
            it->second.clear();
        // The Cursor points into the map's value. Map nodes stay put when other files are added,
        // but this file must remain in the map until Close.
        entry.SetFile(new Cursor{&it->second, 0});
        return true;
    }
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        bytesRead = 0;
        Cursor* cursor = CursorOf(entry);
        if (cursor == nullptr)
            return false;
        // The position stays moved afterwards, so a later Read goes on from the end of this one.
        cursor->position = position;
        return Read(entry, size, buffer, bytesRead);
    }
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        bytesRead = 0;
        Cursor* cursor = CursorOf(entry);
        if (cursor == nullptr)
            return false;
        // A position at or past the end gives 0 here, which avoids an unsigned wrap in the
        // subtraction.
        uint64_t available = cursor->position < cursor->bytes->size() ? cursor->bytes->size() - cursor->position : 0;
        bytesRead = size < available ? size : available;
        std::memcpy(buffer, cursor->bytes->data() + cursor->position, bytesRead);
        cursor->position += bytesRead;
        // A short or empty read still returns true; callers have to compare bytesRead with the
        // size they asked for.
        return true;
    }
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t& written) override
    {
        written = 0;
        Cursor* cursor = CursorOf(entry);
        if (cursor == nullptr)
            return false;
        cursor->position = position;
        return Write(entry, size, data, written);
    }
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& written) override
    {
        written = 0;
        Cursor* cursor = CursorOf(entry);
        if (cursor == nullptr)
            return false;
        // With a limit of 9, a 10-byte write stores 9 bytes, reports written = 9 and still returns
        // true.
        written = size < writeLimit ? size : writeLimit;
        // Writing past the end grows the file, and resize fills a gap before the position with
        // zero bytes.
        if (cursor->bytes->size() < cursor->position + written)
            cursor->bytes->resize(cursor->position + written);
        std::memcpy(cursor->bytes->data() + cursor->position, data, written);
        cursor->position += written;
        return true;
    }
    bool Close(FileEntry& entry) override
    {
        // The Cursor is freed and the entry cleared even when closeSucceeds is false. A second
        // Close deletes null, which does nothing.
        delete CursorOf(entry);
        entry.SetFile(nullptr);
        return closeSucceeds;
    }
    bool Seek(FileEntry&, int64_t, int) override { return false; }
    uint64_t Position(FileEntry& entry) override { return CursorOf(entry) ? CursorOf(entry)->position : 0; }
    bool SetSize(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry& entry) override
    {
        auto it = files.find(entry.GetPath());
        return it != files.end() ? it->second.size() : 0;
    }
    // An empty prefix claims every path, because comparing zero characters always matches.
    bool HandlesPath(const char* path) override { return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0; }
    LabelledString ToAbsolutePath(const char* path) override { return LabelledString(path); }
    bool IsAbsolutePath(const char* path) override { return HandlesPath(path); }
    void AttachEntry(FileEntry& entry) override
    {
        ++attachCount;
        FileSystemHandler::AttachEntry(entry);
    }
    const char* GetName() override { return "Fake"; }
    bool IsDirectory(FileEntry& entry) override { return directories.count(entry.GetPath()) != 0; }
    bool CreateDirectory(FileEntry& entry) override
    {
        directories[entry.GetPath()] = true;
        return true;
    }
    bool Delete(FileEntry& entry, bool) override { return files.erase(entry.GetPath()) != 0; }
    bool Enumerate(FileEntry&, FileList& list, bool, uint32_t) override
    {
        // Lists every file whatever folder or flags were asked for, and fills the list even when
        // the scripted result is a failure.
        for (const auto& file : files)
            AppendFileListEntry(list, file.first.c_str(), false);
        return enumerateSucceeds;
    }
    bool Exists(FileEntry& entry) override
    {
        return files.count(entry.GetPath()) != 0 || directories.count(entry.GetPath()) != 0;
    }

private:
    struct Cursor
    {
        std::string* bytes;
        uint64_t position;
    };
    static Cursor* CursorOf(FileEntry& entry) { return static_cast<Cursor*>(entry.GetFile()); }

    std::string m_Prefix;
};
