// Data blocks: one batch of analytics events with the session header current when the batch opened, stored
// in the service's archive folder (one folder per block: "e" the event lines, "s" the session header, "g" the
// group, "d" the delivered marker) so that events outlive a restart or a failed upload, and written as the
// JSON bodies the dispatcher posts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace QuarnEngine::CloudWebService
{
/// One queued event: its JSON text and flags (bit 0: close the block), counted.
class EventRecord
{
public:
    /// One reference, the caller's; the text is moved in.
    static EventRecord* Create(std::string text, uint32_t flags);
    void Retain() { m_References.fetch_add(1, std::memory_order_seq_cst); }
    /// The last reference frees the record.
    void Release();
    const std::string& GetText() const { return m_Text; }
    uint32_t GetFlags() const { return m_Flags; }
    /// The event handler that accepted the record (its job's data).
    void SetOwner(void* owner) { m_Owner = owner; }
    void* GetOwner() const { return m_Owner; }

private:
    EventRecord(std::string&& text, uint32_t flags) : m_Text(std::move(text)), m_Flags(flags) {}

    std::string m_Text;
    uint32_t m_Flags;
    void* m_Owner = nullptr;
    std::atomic<int32_t> m_References{1};
};

/// The events of a block, each holding a reference.
class EventList
{
public:
    EventList() = default;
    ~EventList() { Clear(); }
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    /// Takes a reference.
    void Add(EventRecord* event);
    /// Owns the reference the caller made.
    void Adopt(EventRecord* event) { m_Events.push_back(event); }
    void Clear();
    void RemoveFirst(size_t count);
    size_t Count() const { return m_Events.size(); }
    const EventRecord* At(size_t index) const { return m_Events[index]; }

    /// One line per event: "text\n" for flags 0 (an empty text, or one that would read back as flags, gets
    /// "(0)" before it), else "(flags)text\n".
    std::string FormatLines() const;
    /// "[a,b]" of the first `count` events with a text.
    std::string WriteJsonArray(size_t count) const;

private:
    std::vector<EventRecord*> m_Events;
};

/// Reads one stored line: "(flags)text" when it begins with a parenthesised number, else the whole line
/// with flags 0.
void ParseEventLine(const std::string& line, std::string& text, uint32_t& flags);

class DataBlock
{
public:
    /// Seconds of the wall clock for the blocks' numbers (null restores `time`).
    static void SetTimeSource(uint32_t (*now)());
    /// Seconds of that clock.
    static uint32_t WallSeconds();

    void SetFolder(const std::string& folder) { m_Folder = folder; }
    const std::string& GetFolder() const { return m_Folder; }
    void SetSessionHeader(const std::string& header) { m_SessionHeader = header; }
    const std::string& GetSessionHeader() const { return m_SessionHeader; }
    const std::string& GetGroup() const { return m_Group; }
    const std::string& GetBlockId() const { return m_BlockId; }
    uint64_t GetBlockNumber() const { return m_BlockNumber; }
    bool IsDirty() const { return m_Dirty; }
    EventList& Events() { return m_Events; }

    /// Clears everything but the folder.
    void Reset();
    /// Appends a reference; the first event numbers the block (seconds × 100000 + the process's counter).
    void AddEvent(EventRecord* event);
    void RemoveFirstEvents(size_t count);
    /// Writes the block's folder; false when neither "e" nor "s" could be written.
    bool Store();
    /// Reads the block `name` of the folder; false when neither its events nor its session header read.
    bool Load(const std::string& name);
    /// Deletes the block's folder (a second try when the first fails); whether it is gone.
    bool DeleteStored(const std::string& name);
    bool HasDeliveredMarker(const std::string& name) const;
    void WriteDeliveredMarker(const std::string& name) const;
    /// {"<header key>":<session header>,"<events key>":[…]} of the first `count` events (no header member
    /// for an empty session header); the events written. 0 leaves the body as it is.
    size_t WriteRequestBody(size_t count, const std::string& headerKey, const std::string& eventsKey,
                            std::string& body) const;
    /// The report of a delivered block whose folder stayed: {"<header key>":<session header>,"<events key>":
    /// {"type":"error","name":"delete_failed","custom_params":{"path":…,"folder":…,"files":[…]}}} with the
    /// per-file results of the last DeleteStored.
    void WriteDeleteFailedBody(const std::string& headerKey, const std::string& eventsKey, std::string& body) const;

    /// Results of the last DeleteStored.
    struct DeleteResults
    {
        bool folderLocked = false;
        bool eventsDeleted = false;
        bool eventsLocked = false;
        bool sessionDeleted = false;
        bool sessionLocked = false;
    };
    const DeleteResults& GetDeleteResults() const { return m_DeleteResults; }

    // The event handler's slot state.
    bool inUse = false;
    bool sending = false;
    bool timerRunning = false;
    std::atomic<bool> flushRequested{false};
    uint16_t slotIndex = 0;
    void* owner = nullptr;
    uint32_t GetCreationTime() const { return m_CreationTime; }

    /// The id of a block: "%llu.%08x" of its number and the low word of the session header's hash.
    static std::string MakeBlockId(uint64_t blockNumber, const std::string& sessionHeader);

private:
    void Number();

    std::string m_Folder;
    std::string m_BlockId;
    std::string m_Group;
    std::string m_SessionHeader;
    EventList m_Events;
    bool m_Dirty = false;
    uint64_t m_BlockNumber = 0;
    uint32_t m_CreationTime = 0;
    uint16_t m_Counter = 0;
    DeleteResults m_DeleteResults;
};
} // namespace QuarnEngine::CloudWebService
