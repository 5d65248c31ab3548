/*
 * Collects counted event records into a block, gives the block a number with its first event, and
 * turns it into either files or JSON request bodies. Store fixes the block's id once and writes
 * the folder of that name; Load reads such a folder back through the same line format that
 * FormatLines writes. DeleteStored records per-file results, which WriteDeleteFailedBody later
 * reports. The block counter and the time source are shared by the whole process. Reference counts
 * are atomic but the lists take no lock, so a block must not be changed by two threads at once.
 */
#include "Runtime/Services/Cloud/DataBlock.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Files/DirectoryHelpers.h"
#include "Runtime/Files/FileUtilities.h"

namespace QuarnEngine::CloudWebService
{
namespace
{
// Wraps after 65535, which stays below the factor 100000 in Number, so the counter never spills
// into the seconds.
std::atomic<uint16_t> gBlockCounter{0};
uint32_t (*gNow)() = nullptr;

/// A stored file larger than this is not read: blocks hold a few hundred events.
constexpr uint64_t kMaxStoredFileBytes = 16u << 20;

uint32_t Now()
{
    return gNow != nullptr ? gNow() : static_cast<uint32_t>(std::time(nullptr));
}

std::string Join(const std::string& folder, const std::string& name)
{
    // Without a folder the bare name is used, since a leading slash would make the path absolute.
    return folder.empty() ? name : folder + "/" + name;
}

/// Writes a file whole, without device backups.
bool WriteWhole(const std::string& path, const std::string& bytes)
{
    // The file has to exist before flags can be set on its path, so it is created first and filled
    // last.
    if (!CreateFileIfMissing(path.c_str()))
        return false;
    SetPathFlags(path.c_str(), 10, 10);
    return WriteBytesToFile(bytes.data(), bytes.size(), path.c_str());
}

bool ReadWhole(const std::string& path, std::string& text)
{
    // The size is asked first: a huge stored file is refused, not read.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    // Covers a failed ftell (-1) and an empty file as well, so an empty file counts as not read. A
    // file of exactly 16777216 bytes is still accepted.
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxStoredFileBytes)
        return false;
    return ReadStringFromFile(text, path.c_str()) && !text.empty();
}

/// A path as a JSON string's content: a quote, a backslash or a control character in a folder name would
/// otherwise end the string early or make the report unreadable.
std::string JsonEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
        {
            escaped += '\\';
            escaped += c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char code[8];
            std::snprintf(code, sizeof(code), "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            escaped += code;
        }
        else
            escaped += c;
    }
    return escaped;
}

/// A text that a reader would take as "(number)…".
bool LooksFlagged(const std::string& text)
{
    if (text.empty() || text[0] != '(')
        return false;
    const size_t close = text.find(')');
    if (close == std::string::npos)
        return false;
    unsigned flags = 0;
    // The result counts converted numbers only, so "(5 x)" passes as well as "(5)". ParseEventLine
    // applies the same test; the two must stay alike, or a text written without its prefix would
    // read back altered.
    return std::sscanf(text.c_str(), "(%u)", &flags) == 1;
}
} // namespace

EventRecord* EventRecord::Create(std::string text, uint32_t flags)
{
    return QUARN_NEW(EventRecord, kMemCloudService)(std::move(text), flags);
}

void EventRecord::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (m_References.fetch_sub(1, std::memory_order_seq_cst) == 1)
        QuarnDelete(this, kMemCloudService);
}

void EventList::Add(EventRecord* event)
{
    event->Retain();
    m_Events.push_back(event);
}

void EventList::Clear()
{
    for (EventRecord* event : m_Events)
        event->Release();
    m_Events.clear();
}

void EventList::RemoveFirst(size_t count)
{
    // Clamped to the list's size, so a count that is too large empties the list.
    const size_t removed = count < m_Events.size() ? count : m_Events.size();
    for (size_t i = 0; i < removed; ++i)
        m_Events[i]->Release();
    m_Events.erase(m_Events.begin(), m_Events.begin() + static_cast<std::ptrdiff_t>(removed));
}

std::string EventList::FormatLines() const
{
    std::string lines;
    size_t bytes = 0;
    for (const EventRecord* event : m_Events)
        bytes += event->GetText().size() + 16;
    // The 16 spare bytes per event cover the longest addition: two parentheses, ten digits of a
    // 32-bit number and the line feed make 13.
    lines.reserve(bytes);
    for (const EventRecord* event : m_Events)
    {
        // A flags-0 text that begins like a flags prefix is written with its own "(0)", so that it reads back
        // whole and with flags 0; so is an empty one, which would be an empty line, skipped when read.
        if (event->GetFlags() != 0 || event->GetText().empty() || LooksFlagged(event->GetText()))
            lines += "(" + std::to_string(event->GetFlags()) + ")";
        lines += event->GetText();
        lines += '\n';
    }
    return lines;
}

std::string EventList::WriteJsonArray(size_t count) const
{
    std::string array = "[";
    bool first = true;
    for (size_t i = 0; i < count && i < m_Events.size(); ++i)
    {
        // Texts go in unquoted, as ready JSON, so an empty one would leave a stray comma. It still
        // uses up a place in `count`: for the texts 1, empty and 2, a count of 2 gives [1] and a
        // count of 3 gives [1,2].
        if (m_Events[i]->GetText().empty())
            continue;
        if (!first)
            array += ',';
        array += m_Events[i]->GetText();
        first = false;
    }
    array += ']';
    return array;
}

void ParseEventLine(const std::string& line, std::string& text, uint32_t& flags)
{
    flags = 0;
    unsigned parsed = 0;
    const size_t close = line.find(')');
    // The first closing parenthesis ends the prefix, so only one prefix is removed: "(0)(7)x"
    // gives flags 0 and the text "(7)x", while "(1){}" gives flags 1 and "{}".
    if (!line.empty() && line[0] == '(' && close != std::string::npos && std::sscanf(line.c_str(), "(%u)", &parsed) == 1)
    {
        flags = parsed;
        text = line.substr(close + 1);
        return;
    }
    text = line;
}

void DataBlock::SetTimeSource(uint32_t (*now)())
{
    gNow = now;
}

uint32_t DataBlock::WallSeconds()
{
    return Now();
}

std::string DataBlock::MakeBlockId(uint64_t blockNumber, const std::string& sessionHeader)
{
    uint64_t hash1 = 305419896;
    uint64_t hash2 = 305419896;
    // The seeds are fixed, so equal session headers give equal id suffixes in every run.
    SpookyHash::Hash128(sessionHeader.data(), sessionHeader.size(), &hash1, &hash2);
    char id[64];
    std::snprintf(id, sizeof(id), "%" PRIu64 ".%08x", blockNumber, static_cast<uint32_t>(hash1));
    return id;
}

// The slot index, the owner and the last delete results also keep their values. A block number of
// 0 marks the block as unnumbered, so the next event numbers it afresh.
void DataBlock::Reset()
{
    m_BlockId.clear();
    m_Group.clear();
    m_SessionHeader.clear();
    m_Events.Clear();
    m_Dirty = false;
    inUse = false;
    sending = false;
    timerRunning = false;
    flushRequested.store(false, std::memory_order_relaxed);
    m_BlockNumber = 0;
    m_CreationTime = 0;
    m_Counter = 0;
}

void DataBlock::Number()
{
    m_CreationTime = Now();
    m_Counter = gBlockCounter.fetch_add(1, std::memory_order_relaxed);
    // Widened to 64 bits before multiplying, as the product exceeds 32 bits. Second 1700000000
    // with counter 7 gives 170000000000007, so numbers sort by time first.
    m_BlockNumber = static_cast<uint64_t>(m_CreationTime) * 100000u + m_Counter;
}

void DataBlock::AddEvent(EventRecord* event)
{
    m_Events.Add(event);
    if (m_BlockNumber == 0)
        Number();
    m_Dirty = true;
}

void DataBlock::RemoveFirstEvents(size_t count)
{
    if (m_Events.Count() == 0)
        return;
    m_Events.RemoveFirst(count);
    m_Dirty = true;
}

bool DataBlock::Store()
{
    // The id is made once and then kept, so later stores reach the same folder even if the session
    // header changes. A loaded block already has its folder's name as id.
    if (m_BlockId.empty())
    {
        if (m_BlockNumber == 0)
            Number();
        m_BlockId = MakeBlockId(m_BlockNumber, m_SessionHeader);
    }
    const std::string path = Join(m_Folder, m_BlockId);
    if (!CreateDirectoryIfMissing(path.c_str()))
        return false;
    const bool events = m_Events.Count() != 0 && WriteWhole(path + "/e", m_Events.FormatLines());
    const bool session = WriteWhole(path + "/s", m_SessionHeader);
    if (!m_Group.empty())
        WriteWhole(path + "/g", m_Group);
    if (!events && !session)
        return false;
    m_Dirty = false;
    return true;
}

bool DataBlock::Load(const std::string& name)
{
    m_BlockId = name;
    const std::string path = Join(m_Folder, name);
    std::string lines;
    bool events = false;
    if (ReadWhole(path + "/e", lines))
    {
        m_Events.Clear();
        // Complete lines only: a last line without its line feed is not an event.
        size_t start = 0;
        // From "a\n\nb" this keeps "a", skips the empty line and drops "b", which may be the
        // remainder of an interrupted write.
        for (size_t end = lines.find('\n'); end != std::string::npos; end = lines.find('\n', start))
        {
            if (end > start)
            {
                std::string text;
                uint32_t flags = 0;
                ParseEventLine(lines.substr(start, end - start), text, flags);
                // Create already returns a reference for the caller, so Adopt hands it over; Add
                // would take a second one that nobody releases.
                m_Events.Adopt(EventRecord::Create(std::move(text), flags));
            }
            start = end + 1;
        }
        events = true;
    }
    std::string session;
    const bool hasSession = ReadWhole(path + "/s", session);
    m_SessionHeader = hasSession ? session : std::string();
    std::string group;
    m_Group = ReadWhole(path + "/g", group) ? group : std::string();
    if (!events && !hasSession)
        return false;
    m_Dirty = false;
    return true;
}

bool DataBlock::DeleteStored(const std::string& name)
{
    m_DeleteResults = DeleteResults();
    const std::string path = Join(m_Folder, name);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        DeleteIfExists(path.c_str(), true);
        // Success is judged by the folder's absence, not by the delete call's result, so a folder
        // that never existed counts as deleted.
        if (!DirectoryExistsAtPath(path.c_str()))
            return true;
    }
    // The folder stayed: find which file holds it, emptying each that refuses a plain delete once.
    m_DeleteResults.folderLocked = IsPathLocked(path.c_str());
    const auto deleteFile = [](const std::string& file, bool& locked) {
        // A missing file counts as deleted, and its locked flag stays false.
        if (!FileExistsAtPath(file.c_str()) || DeleteIfExists(file.c_str(), false))
            return true;
        locked = IsPathLocked(file.c_str());
        // An events file reduced to a single line feed yields no events when loaded, so even if
        // the next delete fails too, its old events are not read again.
        WriteBytesToFile("\n", 1, file.c_str());
        return DeleteIfExists(file.c_str(), false);
    };
    m_DeleteResults.eventsDeleted = deleteFile(path + "/e", m_DeleteResults.eventsLocked);
    m_DeleteResults.sessionDeleted = deleteFile(path + "/s", m_DeleteResults.sessionLocked);
    // With the files possibly gone now, the folder gets one last try before the failure is logged.
    DeleteIfExists(path.c_str(), true);
    if (!DirectoryExistsAtPath(path.c_str()))
        return true;
    ErrorString(("The stored events in \"" + path + "\" could not be deleted").c_str());
    return false;
}

bool DataBlock::HasDeliveredMarker(const std::string& name) const
{
    // The marker's existence is the whole message; its content is not read. It lies inside the
    // block's folder and so disappears with it.
    return FileExistsAtPath((Join(m_Folder, name) + "/d").c_str());
}

void DataBlock::WriteDeliveredMarker(const std::string& name) const
{
    const std::string path = Join(m_Folder, name) + "/d";
    CreateFileIfMissing(path.c_str());
    SetPathFlags(path.c_str(), 10, 10);
}

size_t DataBlock::WriteRequestBody(size_t count, const std::string& headerKey, const std::string& eventsKey,
                                   std::string& body) const
{
    if (count == 0)
        return 0;
    body = "{";
    // The session header is inserted as it stands, so it must itself be a valid JSON value.
    if (!m_SessionHeader.empty())
        body += "\"" + headerKey + "\":" + m_SessionHeader + ",";
    body += "\"" + eventsKey + "\":" + m_Events.WriteJsonArray(count) + "}";
    // Counts list entries, including those with empty text that the array leaves out, which is the
    // unit RemoveFirstEvents works in. With 3 events and a count of 5 the result is 3.
    return count < m_Events.Count() ? count : m_Events.Count();
}

void DataBlock::WriteDeleteFailedBody(const std::string& headerKey, const std::string& eventsKey,
                                      std::string& body) const
{
    const auto file = [](const char* name, bool deleted, bool locked) {
        return std::string("{\"name\":\"") + name + "\",\"result\":" + (deleted ? "1" : "0") +
               ",\"locked\":" + (locked ? "1" : "0") + "}";
    };
    body = "{";
    if (!m_SessionHeader.empty())
        body += "\"" + headerKey + "\":" + m_SessionHeader + ",";
    // The folder is named by the block's own id while the results come from the last DeleteStored,
    // so that call must have been made with the same id.
    body += "\"" + eventsKey + "\":{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":\"" +
            JsonEscaped(m_Folder) + "\",\"folder\":\"" + JsonEscaped(m_BlockId) + "\",\"files\":[" +
            file("e", m_DeleteResults.eventsDeleted, m_DeleteResults.eventsLocked) + "," +
            file("s", m_DeleteResults.sessionDeleted, m_DeleteResults.sessionLocked) + "]}}}";
}
} // namespace QuarnEngine::CloudWebService
