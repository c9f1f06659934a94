// File identities and the refusal of an output that is a file the call reads; the system's own
// identity of an existing file comes from its form of detail::existingIdentity.
#include "core/FileIdentity.h"

#include <system_error>
#include <utility>

#include "core/FileAccess.h"
#include "core/FileNames.h"

namespace fs = std::filesystem;

namespace core {

namespace {

// Where a write to path lands when path is a symbolic link to nothing yet: the writer follows it
// and makes the file it points to. Any other path, and one the writer would refuse (a loop), is
// returned as it is.
fs::path linkEnd(const fs::path &path)
{
    try {
        return WriteTarget(path);
    } catch (const FileError &) {
        return path;
    }
}

FileIdentity canonicalIdentity(const fs::path &path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(linkEnd(path), error);
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error)
        resolved = absolute.lexically_normal();
    FileIdentity identity;
    identity.canonicalPath = resolved;
    return identity;
}

} // namespace

FileIdentity IdentityOf(const fs::path &path)
{
    if (const std::optional<FileIdentity> identity = detail::existingIdentity(path))
        return *identity;
    return canonicalIdentity(path);
}

FileIdentity FileIdentities::operator()(const fs::path &path)
{
    if (const std::optional<FileIdentity> identity = detail::existingIdentity(path))
        return *identity;
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == ".." || detail::isSymbolicLink(path))
        return canonicalIdentity(path);
    std::error_code error;
    const fs::path folder = fs::absolute(path, error).parent_path();
    auto known = m_canonicalFolders.find(folder);
    if (known == m_canonicalFolders.end()) {
        fs::path resolved = fs::weakly_canonical(folder, error);
        if (error)
            resolved = folder.lexically_normal();
        known = m_canonicalFolders.emplace(folder, std::move(resolved)).first;
    }
    FileIdentity identity;
    identity.canonicalPath = known->second / name;
    return identity;
}

std::optional<ReadFile> InputAt(const fs::path &output, std::span<const ReadFile> inputs)
{
    const FileIdentity target = IdentityOf(output);
    for (const ReadFile &input : inputs) {
        if (!input.path.empty() && IdentityOf(input.path) == target)
            return input;
    }
    return std::nullopt;
}

OutputIsInputError::OutputIsInputError(const fs::path &output, std::string role)
    : Error(ErrorNumber::FileAccess, Reason::OutputIsInput, ErrorDetails{FileAction::Write, output, 0, {role}, {}}),
      m_role(std::move(role))
{
}

void RefuseOutputOverInput(const fs::path &output, std::span<const ReadFile> inputs)
{
    if (const std::optional<ReadFile> input = InputAt(output, inputs))
        throw OutputIsInputError(output, input->role);
}

} // namespace core
