// UserDefaults: the typed store, its file form and the standard store.
//
// File form, all numbers little-endian: the 8 bytes "QUDEFS02", the uint32 value count, then per value a
// kind byte ('i' integer, 'r' real, 't' text), the number's type code ("cCiIsSlLqQ" for integers, 'f' or 'd'
// for reals, 0 for texts), the uint32 key length and the key bytes, then the int64, the float64, or the
// uint32 text length and the text bytes. Nothing may follow the last value. Files of the first form
// ("QUDEFS01": one type byte, 'q' int64, 'd' float64 or 's' text, and no type code) are still read.
#include "Platform/Shell/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Platform/Shell/AtomicFileWrite.h"

namespace
{
constexpr char kMagic[8] = {'Q', 'U', 'D', 'E', 'F', 'S', '0', '2'};
constexpr char kFirstMagic[8] = {'Q', 'U', 'D', 'E', 'F', 'S', '0', '1'};
constexpr const char* kIntegerTypes = "cCiIsSlLqQ";

bool IsIntegerType(char type)
{
    return type != 0 && std::strchr(kIntegerTypes, type) != nullptr;
}

template <class Unsigned> void PutLittleEndian(std::string& out, Unsigned value)
{
    for (size_t i = 0; i < sizeof(Unsigned); ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void PutBytes(std::string& out, const std::string& bytes)
{
    PutLittleEndian<uint32_t>(out, uint32_t(bytes.size()));
    out += bytes;
}

/// A bounds-checked cursor over the file bytes.
struct Reader
{
    const unsigned char* data;
    size_t size;
    size_t offset = 0;

    template <class Unsigned> bool LittleEndian(Unsigned& value)
    {
        if (size - offset < sizeof(Unsigned))
            return false;
        value = 0;
        for (size_t i = 0; i < sizeof(Unsigned); ++i)
            value |= Unsigned(data[offset + i]) << (8 * i);
        offset += sizeof(Unsigned);
        return true;
    }
    bool Bytes(std::string& value)
    {
        uint32_t length = 0;
        if (!LittleEndian(length) || size - offset < length)
            return false;
        value.assign(reinterpret_cast<const char*>(data + offset), length);
        offset += length;
        return true;
    }
};
/// The bytes of a regular file of at most kMaxFileSize bytes. False with an empty error when the file does
/// not exist, with the reason otherwise.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    constexpr off_t kMaxFileSize = 64 << 20;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno != ENOENT)
            error = std::string("the file cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info{};
    bool ok = fstat(fd, &info) == 0;
    if (!ok || !S_ISREG(info.st_mode))
        error = "not a regular file";
    else if (info.st_size > kMaxFileSize)
        error = "the file is larger than 64 MB";
    else
    {
        bytes.resize(size_t(info.st_size));
        size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        if (done != bytes.size())
            error = "the file cannot be read";
    }
    close(fd);
    return error.empty();
}
} // namespace

std::string UserDefaultsStore::Serialize(const Values& values)
{
    size_t size = sizeof(kMagic) + 4;
    for (const auto& [key, value] : values)
        size += 2 + 4 + key.size() + (value.kind == UserDefaultValue::kString ? 4 + value.text.size() : 8);
    std::string out;
    out.reserve(size);
    out.append(kMagic, sizeof(kMagic));
    PutLittleEndian<uint32_t>(out, uint32_t(values.size()));
    for (const auto& [key, value] : values)
    {
        if (value.kind == UserDefaultValue::kInteger)
        {
            out.push_back('i');
            out.push_back(IsIntegerType(value.numberType) ? value.numberType : 'q');
        }
        else if (value.kind == UserDefaultValue::kFloat)
        {
            out.push_back('r');
            out.push_back(value.numberType == 'f' ? 'f' : 'd');
        }
        else
        {
            out.push_back('t');
            out.push_back('\0');
        }
        PutBytes(out, key);
        if (value.kind == UserDefaultValue::kInteger)
            PutLittleEndian<uint64_t>(out, uint64_t(value.integer));
        else if (value.kind == UserDefaultValue::kFloat)
        {
            uint64_t bits = 0;
            std::memcpy(&bits, &value.real, sizeof(bits));
            PutLittleEndian<uint64_t>(out, bits);
        }
        else
            PutBytes(out, value.text);
    }
    return out;
}

bool UserDefaultsStore::Parse(const void* data, size_t size, Values& values, std::string& error)
{
    Values parsed;
    if (!ParseValidEntries(data, size, parsed, error))
        return false;
    values = std::move(parsed);
    return true;
}

bool UserDefaultsStore::ParseValidEntries(const void* data, size_t size, Values& values, std::string& error)
{
    values.clear();
    if (data == nullptr && size != 0)
    {
        error = "no data";
        return false;
    }
    Reader reader{static_cast<const unsigned char*>(data), size};
    const bool first = size >= sizeof(kFirstMagic) && std::memcmp(data, kFirstMagic, sizeof(kFirstMagic)) == 0;
    if (!first && (size < sizeof(kMagic) || std::memcmp(data, kMagic, sizeof(kMagic)) != 0))
    {
        error = "not a user-defaults file";
        return false;
    }
    reader.offset = sizeof(kMagic);
    uint32_t count = 0;
    if (!reader.LittleEndian(count))
    {
        error = "the value count is cut off";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        if (reader.offset >= reader.size)
        {
            error = "fewer values than the count";
            return false;
        }
        // The kind and type code of the value; the first form has one letter for both.
        char kind = char(reader.data[reader.offset++]);
        char type = 0;
        if (first)
        {
            type = kind == 's' ? 0 : kind;
            kind = kind == 'q' ? 'i' : kind == 'd' ? 'r' : kind == 's' ? 't' : '?';
        }
        else
        {
            if (reader.offset >= reader.size)
            {
                error = "a type code is cut off";
                return false;
            }
            type = char(reader.data[reader.offset++]);
        }
        const bool known = (kind == 'i' && IsIntegerType(type)) || (kind == 'r' && (type == 'f' || type == 'd')) ||
                           (kind == 't' && type == 0);
        if (!known)
        {
            error = "unknown value type";
            return false;
        }
        std::string key;
        if (!reader.Bytes(key))
        {
            error = "a key is cut off";
            return false;
        }
        UserDefaultValue value;
        value.numberType = type;
        bool ok = false;
        uint64_t bits = 0;
        if (kind == 'i')
        {
            ok = reader.LittleEndian(bits);
            value.kind = UserDefaultValue::kInteger;
            value.integer = int64_t(bits);
        }
        else if (kind == 'r')
        {
            ok = reader.LittleEndian(bits);
            value.kind = UserDefaultValue::kFloat;
            std::memcpy(&value.real, &bits, sizeof(bits));
        }
        else
        {
            ok = reader.Bytes(value.text);
            value.kind = UserDefaultValue::kString;
        }
        if (!ok)
        {
            error = "a value is cut off";
            return false;
        }
        values[key] = std::move(value);
    }
    if (reader.offset != reader.size)
    {
        error = "bytes after the last value";
        return false;
    }
    return true;
}

bool UserDefaultsStore::Open(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values.clear();
    m_Path = path;
    m_OpenError.clear();
    if (path.empty())
        return true;
    // A save that a crash cut short left its temporary beside the file.
    RemoveStaleAtomicWriteTemporaries(path);
    std::string bytes;
    if (!ReadWholeFile(path, bytes, m_OpenError))
        return m_OpenError.empty(); // a missing file is an empty store
    // A damaged file keeps the values before the damage.
    return ParseValidEntries(bytes.data(), bytes.size(), m_Values, m_OpenError);
}

void UserDefaultsStore::DetachFile()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Path.clear();
}

std::string UserDefaultsStore::GetOpenError() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_OpenError;
}

bool UserDefaultsStore::Get(const std::string& key, UserDefaultValue& value) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Values.find(key);
    if (found == m_Values.end())
        return false;
    value = found->second;
    return true;
}

bool UserDefaultsStore::Has(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values.count(key) != 0;
}

void UserDefaultsStore::SetInteger(const std::string& key, int64_t value, char type)
{
    UserDefaultValue stored;
    stored.kind = UserDefaultValue::kInteger;
    stored.numberType = IsIntegerType(type) ? type : 'q';
    stored.integer = value;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = std::move(stored);
}

void UserDefaultsStore::SetFloat(const std::string& key, float value)
{
    UserDefaultValue stored;
    stored.kind = UserDefaultValue::kFloat;
    stored.numberType = 'f';
    stored.real = double(value);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = std::move(stored);
}

void UserDefaultsStore::SetDouble(const std::string& key, double value)
{
    UserDefaultValue stored;
    stored.kind = UserDefaultValue::kFloat;
    stored.numberType = 'd';
    stored.real = value;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = std::move(stored);
}

void UserDefaultsStore::SetString(const std::string& key, const std::string& value)
{
    UserDefaultValue stored;
    stored.kind = UserDefaultValue::kString;
    stored.text = value;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = std::move(stored);
}

bool UserDefaultsStore::Synchronize()
{
    // One writer at a time per process: the temporary name carries the process ID. The values are copied
    // inside the writer's turn, so a later save never lands before an earlier one.
    static std::mutex s_WriteMutex;
    std::lock_guard<std::mutex> writing(s_WriteMutex);
    std::string bytes;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Path.empty())
            return true;
        bytes = Serialize(m_Values);
        path = m_Path;
    }
    return WriteFileAtomically(path, bytes);
}

UserDefaultsStore& GetStandardUserDefaults()
{
    // Never destroyed, so that static destructors of other units may still read it.
    static UserDefaultsStore* s_Store = new UserDefaultsStore();
    return *s_Store;
}

std::string GetUserDefaultString(const std::string& key, const std::string& defaultValue)
{
    UserDefaultValue value;
    if (!GetStandardUserDefaults().Get(key, value) || value.kind != UserDefaultValue::kString)
        return defaultValue;
    return value.text;
}

bool SetUserDefaultString(const std::string& key, const std::string& value)
{
    GetStandardUserDefaults().SetString(key, value);
    return true;
}
