/*
 * Works out, caches and replaces the folders the application uses, and makes folder paths on disk.
 * Getters and setters meet in one process-wide table behind a mutex: a query fills its slot on
 * first use, a setter overwrites or clears it. Documents, caches and library need the
 * application's folder name, which may in turn need the bundle folder, so that name is read before
 * the lock is taken. A known slot is not worked out again, so a bundle folder that should decide
 * the name has to be set before the other three are first queried.
 */
#include "Platform/Shell/ShellPaths.h"

#include <cerrno>
#include <cstdlib>
#include <forward_list>
#include <mutex>
#include <optional>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/BundlePropertyLists.h"

namespace
{
// The values index the table's slots, so kShellFolderCount has to stay last.
enum ShellFolder
{
    kDocuments,
    kBundle,
    kCaches,
    kLibrary,
    kShellFolderCount
};

// While `known` is false, a null `path` only means that nothing has been worked out yet.
struct ShellFolderSlot
{
    bool known = false;
    const char* path = nullptr; // null: the system gives none
};

/// Allocates from the system heap directly: the kept texts outlive every start and stop of the engine's
/// memory manager.
template <class T> struct SystemAllocator
{
    using value_type = T;
    SystemAllocator() = default;
    // Containers rebind the allocator to their own node type, which needs this conversion; there
    // is no state to carry over.
    template <class U> SystemAllocator(const SystemAllocator<U>&) {}
    T* allocate(size_t count)
    {
        void* memory = std::malloc(count * sizeof(T));
        // Ends the process instead of returning null, which a container would go on to write
        // through.
        if (memory == nullptr)
            std::abort();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t) { std::free(memory); }
    template <class U> bool operator==(const SystemAllocator<U>&) const { return true; }
};
using KeptText = std::basic_string<char, std::char_traits<char>, SystemAllocator<char>>;

struct ShellPathTable
{
    std::mutex mutex;
    ShellFolderSlot slots[kShellFolderCount];
    // Every text ever handed out stays alive (list nodes never move): callers may keep the pointers
    // after a setter replaced the folder.
    std::forward_list<KeptText, SystemAllocator<KeptText>> texts;

    // Copies the text into a new front node and returns a pointer into that node. Nothing is ever
    // removed, so repeated setting of even the same path adds a node each time. The caller holds
    // the mutex.
    const char* Keep(const std::string& text)
    {
        texts.emplace_front(text.data(), text.size());
        return texts.front().c_str();
    }
};

ShellPathTable& GetTable()
{
    static ShellPathTable s_Table;
    return s_Table;
}

// An empty $HOME counts as unset and leads on to the password database; nullopt means that neither
// gave a folder.
std::optional<std::string> GetHomeFolder()
{
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home);
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0')
        return std::string(entry->pw_dir);
    return std::nullopt;
}

// A relative value is passed over like an unset one: with XDG_CACHE_HOME=cache and the home
// /home/u, the result is /home/u/.cache.
std::optional<std::string> FromEnvironmentOrHome(const char* variable, const char* belowHome)
{
    const char* value = getenv(variable);
    if (value != nullptr && value[0] == '/')
        return std::string(value);
    if (std::optional<std::string> home = GetHomeFolder())
        return *home + belowHome;
    return std::nullopt;
}

std::string GetExecutableFolder()
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    // readlink writes no terminator, so the returned length has to bound the text.
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // "/opt/game/player" gives "/opt/game"; for "/player" the slash is at 0 and is kept, as
    // cutting there would leave an empty text.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

/// Whether `name` can be one folder's name: not empty, no '/', not "." or "..", printable ASCII.
bool IsFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    // Bytes above 127 are refused whether char is signed (they are negative, so below ' ') or
    // unsigned (above '~').
    for (const char c : name)
        if (c == '/' || c <= ' ' || c > '~')
            return false;
    return true;
}

// Without a home folder, documents give nullopt, which the getter hands out as null, while caches
// and library give an empty text.
std::optional<std::string> ComputeDefault(ShellFolder folder, const std::string& application)
{
    switch (folder)
    {
    case kDocuments:
        if (std::optional<std::string> home = GetHomeFolder())
            return *home + "/Documents/" + application;
        return std::nullopt;
    case kBundle:
        return GetExecutableFolder();
    case kCaches:
        if (std::optional<std::string> root = FromEnvironmentOrHome("XDG_CACHE_HOME", "/.cache"))
            return *root + "/" + application;
        return std::string();
    case kLibrary:
        if (std::optional<std::string> root = FromEnvironmentOrHome("XDG_DATA_HOME", "/.local/share"))
            return *root + "/" + application;
        return std::string();
    default:
        return std::nullopt;
    }
}

// The bundle query must not ask for the application name: that name can fall back to the bundle
// folder, and the two would call each other without end.
const char* GetFolder(ShellFolder folder)
{
    // Read outside the table's lock: it asks for the bundle folder.
    const std::string application = folder == kBundle ? std::string() : QuarnGetApplicationFolderName();
    ShellPathTable& table = GetTable();
    // The mutex is not recursive, so nothing called from here on may use one of the folder
    // getters.
    std::lock_guard<std::mutex> lock(table.mutex);
    ShellFolderSlot& slot = table.slots[folder];
    if (!slot.known)
    {
        std::optional<std::string> path = ComputeDefault(folder, application);
        slot.path = path.has_value() ? table.Keep(std::move(*path)) : nullptr;
        slot.known = true;
    }
    return slot.path;
}

// The path is copied, so the caller's text may go away afterwards. Null clears the slot, while an
// empty text is kept as a known folder.
void SetFolder(ShellFolder folder, const char* path)
{
    ShellPathTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    ShellFolderSlot& slot = table.slots[folder];
    slot.known = path != nullptr;
    slot.path = path != nullptr ? table.Keep(std::string(path)) : nullptr;
}
} // namespace

std::string QuarnGetApplicationFolderName()
{
    std::string identifier;
    if (QuarnGetInfoString("CFBundleIdentifier", identifier) && IsFolderName(identifier))
        return identifier;
    // Without a usable identifier, "/games/foo/" loses its last slash and gives "foo". A bundle of
    // "/" or an empty one leaves an empty name, which IsFolderName refuses.
    std::string bundle = QuarnGetBundlePath();
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const std::string last = bundle.substr(bundle.rfind('/') + 1);
    return IsFolderName(last) ? last : std::string("Quarn");
}

// No application folder is added below the root, and the bundle folder stays as it is.
void QuarnSetDataRoot(const char* root)
{
    if (root == nullptr)
    {
        QuarnSetDocumentsPath(nullptr);
        QuarnSetCachesPath(nullptr);
        QuarnSetLibraryPath(nullptr);
        return;
    }
    const std::string base(root);
    QuarnSetDocumentsPath((base + "/Documents").c_str());
    QuarnSetCachesPath((base + "/Caches").c_str());
    QuarnSetLibraryPath((base + "/Library").c_str());
}

const char* QuarnGetDocumentsPath()
{
    return GetFolder(kDocuments);
}

const char* QuarnGetBundlePath()
{
    return GetFolder(kBundle);
}

const char* QuarnGetCachesPath()
{
    return GetFolder(kCaches);
}

const char* QuarnGetLibraryPath()
{
    return GetFolder(kLibrary);
}

void QuarnSetDocumentsPath(const char* path)
{
    SetFolder(kDocuments, path);
}

void QuarnSetBundlePath(const char* path)
{
    SetFolder(kBundle, path);
}

void QuarnSetCachesPath(const char* path)
{
    SetFolder(kCaches, path);
}

void QuarnSetLibraryPath(const char* path)
{
    SetFolder(kLibrary, path);
}

bool QuarnMakeFolderPath(const std::string& path)
{
    if (path.empty())
        return false;
    // The search starts at 1 to step over a leading slash: "/a/b" makes "/a", then "/a/b". An
    // existing entry is no failure, so a partly present path is completed.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST is also reported for a plain file, so only this check tells whether the path ended up
    // as a folder.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
