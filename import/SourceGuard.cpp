// The guard over GDAL's file access: a wrapper round its local file handler that judges each
// path, refusing handlers for the network and the virtual file systems, and the HTTP refusal.
#include "import/SourceGuard.h"

#include <cpl_conv.h>
#include <cpl_http.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <cpl_vsi_virtual.h>
#include <ogr_srs_api.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "core/FileNames.h"

namespace dem {

namespace {

// The first bytes of a file that the guard looks at for a VRT: GDAL's VRT driver finds one there.
constexpr std::size_t HeaderBytes = 1024;

// What the guard knows of the import under way; one mutex, as GDAL may read from more threads.
struct GuardState {
    std::mutex mutex;
    bool active = false;
    std::vector<std::filesystem::path> roots;
    std::vector<std::filesystem::path> dataFolders; // GDAL's and PROJ's own, read-only
    std::optional<GuardedImport::Refusal> refusal;
};

GuardState &state()
{
    static GuardState guard;
    return guard;
}

void refuse(const char *code, const std::string &file, const std::string &detail, const std::string &why)
{
    GuardState &guard = state();
    const std::lock_guard lock(guard.mutex);
    if (!guard.refusal)
        guard.refusal = GuardedImport::Refusal{code, file, detail, file + why};
}

bool importActive()
{
    GuardState &guard = state();
    const std::lock_guard lock(guard.mutex);
    return guard.active;
}

// The path (GDAL's UTF-8) with every link resolved, or nothing when it does not exist.
std::optional<std::filesystem::path> resolved(const char *path)
{
#ifdef _WIN32
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(core::PathFromText(path), error);
    if (error)
        return std::nullopt;
    return real;
#else
    char buffer[PATH_MAX];
    if (::realpath(path, buffer) == nullptr)
        return std::nullopt;
    return std::filesystem::path(buffer);
#endif
}

// Whether the import may touch the resolved path: its root, or the libraries' data.
bool allowed(const std::filesystem::path &path)
{
    GuardState &guard = state();
    const std::lock_guard lock(guard.mutex);
    if (!guard.active)
        return true;
    for (const std::filesystem::path &root : guard.roots)
        if (LiesWithin(path, root))
            return true;
    for (const std::filesystem::path &folder : guard.dataFolders)
        if (LiesWithin(path, folder))
            return true;
    return false;
}

bool readsOnly(const char *access)
{
    return access != nullptr && std::strchr(access, 'w') == nullptr && std::strchr(access, 'a') == nullptr &&
        std::strchr(access, '+') == nullptr;
}

// GDAL's local file handler with every path judged first: what lies outside the import's root
// is absent to GDAL (and refused when it would be read), what is not a regular file is refused
// before it could be waited on, a VRT that GDAL would open by itself (as a source or a sidecar)
// is refused, and nothing is written while an import runs.
class LocalGuard final : public VSIFilesystemHandler {
public:
    explicit LocalGuard(std::unique_ptr<VSIFilesystemHandler> local) : m_local(std::move(local)) {}

    VSIVirtualHandle *Open(const char *path, const char *access, bool setError, CSLConstList options) override
    {
        const bool active = importActive();
        if (active && !readsOnly(access)) {
            errno = EACCES;
            return nullptr;
        }
        if (!active)
            return m_local->Open(path, access, setError, options);
        const std::optional<std::filesystem::path> real = resolved(path);
        if (!real)
            return m_local->Open(path, access, setError, options); // absent: GDAL's own error
        if (!allowed(*real)) {
            refuse("outside-folder", path, {}, " lies outside the source's folder, and the import reads nothing else");
            errno = EACCES;
            return nullptr;
        }
        const std::optional<unsigned> mode = EntryMode(*real);
        if (!mode)
            return nullptr;
        if (!S_ISREG(*mode)) {
            if (!S_ISDIR(*mode))
                refuse(
                    "not-regular-file", path, KindOfEntry(*mode), " is " + KindOfEntry(*mode) + ", not a regular file");
            errno = EACCES;
            return nullptr;
        }
        VSIVirtualHandle *handle = m_local->Open(core::PathText(*real).c_str(), access, setError, options);
        if (handle == nullptr)
            return nullptr;
        char header[HeaderBytes + 1] = {};
        const std::size_t read = handle->Read(header, 1, HeaderBytes);
        handle->Seek(0, SEEK_SET);
        if (std::string_view(header, read).find("<VRTDataset") != std::string_view::npos) {
            handle->Close();
            delete handle;
            refuse("nested-vrt", path, {},
                " is a VRT that another file leads to; a VRT is read only when it is the file named, checked first");
            errno = EACCES;
            return nullptr;
        }
        return handle;
    }

    int Stat(const char *path, VSIStatBufL *buffer, int flags) override
    {
        if (importActive()) {
            const std::optional<std::filesystem::path> real = resolved(path);
            if (real && !allowed(*real)) {
                errno = ENOENT;
                return -1;
            }
        }
        return m_local->Stat(path, buffer, flags);
    }

    char **ReadDirEx(const char *path, int most) override
    {
        if (importActive()) {
            const std::optional<std::filesystem::path> real = resolved(path);
            if (!real || !allowed(*real))
                return nullptr;
        }
        return m_local->ReadDirEx(path, most);
    }
    char **ReadDir(const char *path) override { return ReadDirEx(path, 0); }
    char **SiblingFiles(const char *path) override { return importActive() ? nullptr : m_local->SiblingFiles(path); }
    VSIDIR *OpenDir(const char *path, int depth, const char *const *options) override
    {
        return importActive() ? nullptr : m_local->OpenDir(path, depth, options);
    }

    int Unlink(const char *path) override { return importActive() ? denied() : m_local->Unlink(path); }
    int Mkdir(const char *path, long mode) override { return importActive() ? denied() : m_local->Mkdir(path, mode); }
    int Rmdir(const char *path) override { return importActive() ? denied() : m_local->Rmdir(path); }
    int Rename(const char *from, const char *to) override
    {
        return importActive() ? denied() : m_local->Rename(from, to);
    }
    int IsCaseSensitive(const char *path) override { return m_local->IsCaseSensitive(path); }
    GIntBig GetDiskFreeSpace(const char *path) override { return m_local->GetDiskFreeSpace(path); }
    int SupportsSparseFiles(const char *path) override { return m_local->SupportsSparseFiles(path); }

private:
    static int denied()
    {
        errno = EACCES;
        return -1;
    }
    std::unique_ptr<VSIFilesystemHandler> m_local;
};

// A file system the import never uses: the network (/vsicurl/, /vsis3/ ...), standard input,
// the sparse and sub-file views that read any file at any offset, encrypted and tar archives.
class Refusing final : public VSIFilesystemHandler {
public:
    explicit Refusing(std::string prefix) : m_prefix(std::move(prefix)) {}

    VSIVirtualHandle *Open(const char *path, const char *, bool, CSLConstList) override
    {
        refuse(code(), path, m_prefix, refusal());
        errno = EACCES;
        return nullptr;
    }
    int Stat(const char *path, VSIStatBufL *, int) override
    {
        refuse(code(), path, m_prefix, refusal());
        errno = EACCES;
        return -1;
    }
    char **ReadDirEx(const char *, int) override { return nullptr; }

private:
    bool network() const
    {
        for (const std::string_view prefix :
            {"/vsicurl", "/vsis3", "/vsigs", "/vsiaz", "/vsiadls", "/vsioss", "/vsiswift", "/vsiwebhdfs", "/vsihdfs"})
            if (std::string_view(m_prefix).starts_with(prefix))
                return true;
        return false;
    }
    const char *code() const { return network() ? "network" : "virtual-file-system"; }
    std::string what() const
    {
        return network() ? "is on the network (" + m_prefix + ")" : "is on GDAL's virtual file system " + m_prefix;
    }
    // Appended rather than added up: GCC 12's -O3 sees an overlapping copy in " " + what().
    std::string refusal() const
    {
        std::string text(" ");
        text += what();
        text += ", which the import never reads";
        return text;
    }
    std::string m_prefix;
};

// Every HTTP fetch of GDAL's (a coordinate system's URL, a driver's request) is refused.
CPLHTTPResult *refuseFetch(
    const char *url, CSLConstList, GDALProgressFunc, void *, CPLHTTPFetchWriteFunc, void *, void *)
{
    refuse("network", url, {}, " is on the network, which the import never reaches");
    auto *result = static_cast<CPLHTTPResult *>(CPLCalloc(1, sizeof(CPLHTTPResult)));
    result->nStatus = 1;
    result->pszErrBuf = CPLStrdup("refused: the import reaches no network");
    return result;
}

std::vector<std::filesystem::path> dataFolders()
{
    std::vector<std::filesystem::path> folders;
    const auto add = [&folders](const char *path) {
        if (path == nullptr || *path == '\0')
            return;
        if (const std::optional<std::filesystem::path> real = resolved(path))
            folders.push_back(*real);
    };
    if (const char *file = CPLFindFile("gdal", "gdalvrt.xsd"))
        add(CPLGetPath(file));
    char **proj = OSRGetPROJSearchPaths();
    for (char **path = proj; path != nullptr && *path != nullptr; ++path)
        add(*path);
    CSLDestroy(proj);
    return folders;
}

} // namespace

bool LiesWithin(const std::filesystem::path &path, const std::filesystem::path &folder)
{
    auto part = path.begin();
    for (auto own = folder.begin(); own != folder.end(); ++own, ++part) {
        if (own->empty() && std::next(own) == folder.end())
            break; // a trailing separator
        if (part == path.end() || *part != *own)
            return false;
    }
    return true;
}

std::string KindOfEntry(unsigned mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
#ifdef S_ISSOCK // no sockets among Windows' file system entries
    if (S_ISSOCK(mode))
        return "a socket";
#endif
    if (S_ISDIR(mode))
        return "a folder";
    return "no regular file";
}

std::optional<unsigned> EntryMode(const std::filesystem::path &path)
{
#ifdef _WIN32
    struct _stat64 entry {};
    if (::_wstat64(path.c_str(), &entry) != 0)
        return std::nullopt;
#else
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0)
        return std::nullopt;
#endif
    return static_cast<unsigned>(entry.st_mode);
}

void InstallSourceGuard()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Sidecars come only from the list the import hands GDAL; a VRT's sources get none.
        CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
        CPLSetConfigOption("GDAL_VRT_ENABLE_PYTHON", "NO");
        CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_EXTENSIONS", ".none");
        OSRSetPROJEnableNetwork(FALSE);
        CPLHTTPSetFetchCallback(refuseFetch, nullptr);
        state().dataFolders = dataFolders();

        // GDAL's manager owns the handlers it holds and deletes them on its cleanup, but replacing
        // one hands the old one back: each prefix is replaced once (GetPrefixes omits "/vsicurl?",
        // which shares the handler of "/vsicurl/"), and the handlers no prefix holds any more are
        // deleted here. The local handler (what a prefix this GDAL lacks finds) goes to the guard
        // that wraps it. "/vsicurl?" is the network too: left to GDAL's handler, it was reached.
        char **prefixes = VSIFileManager::GetPrefixes();
        std::set<std::string> replaced;
        for (char **prefix = prefixes; prefix != nullptr && *prefix != nullptr; ++prefix)
            if (std::string_view(*prefix).starts_with("/vsi"))
                replaced.emplace(*prefix);
        CSLDestroy(prefixes);
        for (const char *network : {"/vsicurl/", "/vsicurl?", "/vsicurl_streaming/", "/vsis3/", "/vsis3_streaming/",
                 "/vsigs/", "/vsigs_streaming/", "/vsiaz/", "/vsiaz_streaming/", "/vsiadls/", "/vsioss/",
                 "/vsioss_streaming/", "/vsiswift/", "/vsiswift_streaming/", "/vsiwebhdfs/", "/vsihdfs/", "/vsistdin/",
                 "/vsisparse/", "/vsisubfile/"})
            replaced.emplace(network);
        replaced.erase("/vsizip/");
        replaced.erase("/vsimem/");
        std::set<VSIFilesystemHandler *> orphans;
        for (const std::string &prefix : replaced) {
            orphans.insert(VSIFileManager::GetHandler(prefix.c_str()));
            VSIFileManager::InstallHandler(prefix, new Refusing(prefix));
        }
        VSIFilesystemHandler *local = VSIFileManager::GetHandler("");
        VSIFileManager::InstallHandler("", new LocalGuard(std::unique_ptr<VSIFilesystemHandler>(local)));
        prefixes = VSIFileManager::GetPrefixes();
        for (char **prefix = prefixes; prefix != nullptr && *prefix != nullptr; ++prefix)
            orphans.erase(VSIFileManager::GetHandler(*prefix));
        CSLDestroy(prefixes);
        orphans.erase(VSIFileManager::GetHandler("/vsicurl?"));
        orphans.erase(local);
        for (VSIFilesystemHandler *orphan : orphans)
            delete orphan;
    });
}

GuardedImport::GuardedImport(std::vector<std::filesystem::path> roots)
{
    GuardState &guard = state();
    const std::lock_guard lock(guard.mutex);
    guard.active = true;
    guard.roots = std::move(roots);
    guard.refusal.reset();
}

GuardedImport::~GuardedImport()
{
    GuardState &guard = state();
    const std::lock_guard lock(guard.mutex);
    guard.active = false;
}

std::optional<GuardedImport::Refusal> GuardedImport::refusal() const
{
    GuardState &guard = state();
    const std::lock_guard lock(guard.mutex);
    return guard.refusal;
}

} // namespace dem
