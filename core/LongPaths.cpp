// The "\\?\" form of a long Windows path, worked out as text.
#include "core/LongPaths.h"

#include <algorithm>
#include <vector>

namespace core {
namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool isDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A full path split into its root ("C:" or "\\server\share", no separator at its end) and the
// parts below it.
struct FullPath {
    std::wstring root;
    std::vector<std::wstring> parts;
};

// Appends the parts of text (separated by either separator) to full, resolving "." and "..".
void appendParts(FullPath &full, std::wstring_view text)
{
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = at;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        const std::wstring_view part = text.substr(at, end - at);
        if (part == L"..") {
            if (!full.parts.empty())
                full.parts.pop_back();
        } else if (!part.empty() && part != L".") {
            full.parts.emplace_back(part);
        }
        at = end + 1;
    }
}

// Splits an absolute path into its root and the rest; false when it is none (relative, rooted
// without a drive, or relative to a drive's current folder).
bool splitAbsolute(std::wstring_view path, std::wstring &root, std::wstring_view &rest)
{
    if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) {
        root = path.substr(0, 2);
        rest = path.substr(3);
        return true;
    }
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // \\server\share: the root is both names; a share missing leaves what is there.
        std::size_t at = 2;
        for (int name = 0; name < 2; ++name) {
            while (at < path.size() && !isSeparator(path[at]))
                ++at;
            if (name == 0 && at < path.size())
                ++at;
        }
        root = L"\\\\";
        for (std::size_t i = 2; i < at; ++i)
            root += isSeparator(path[i]) ? L'\\' : path[i];
        rest = path.substr(std::min(at + 1, path.size()));
        return true;
    }
    return false;
}

} // namespace

std::wstring ExtendedLengthPath(std::wstring_view path, std::wstring_view currentFolder)
{
    // Whether path starts with prefix, either separator standing for its '\\'.
    const auto startsWith = [&](std::wstring_view prefix) {
        return path.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), path.begin(),
                [](wchar_t wanted, wchar_t got) { return wanted == L'\\' ? isSeparator(got) : got == wanted; });
    };
    if (path.empty() || startsWith(L"\\\\?\\") || startsWith(L"\\\\.\\"))
        return std::wstring(path);
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':' && (path.size() == 2 || !isSeparator(path[2])))
        return std::wstring(path); // D:maps: the current folder of another drive, which only the system knows

    FullPath full;
    std::wstring_view rest;
    if (!splitAbsolute(path, full.root, rest)) {
        std::wstring_view base;
        if (!splitAbsolute(currentFolder, full.root, base))
            return std::wstring(path); // no usable current folder: as it stands
        if (!isSeparator(path[0]))
            appendParts(full, base); // relative: below the current folder; rooted: below its root
        rest = path;
    }
    appendParts(full, rest);

    std::wstring whole = full.root;
    for (const std::wstring &part : full.parts)
        whole += L'\\' + part;
    if (full.parts.empty())
        whole += L'\\';
    if (whole.size() < LongPathFrom)
        return std::wstring(path);
    if (whole.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + whole.substr(2);
    return L"\\\\?\\" + whole;
}

} // namespace core
