// The program's command line in its Windows form: the UTF-16 command line split as the C runtime
// splits it for main, each word turned into UTF-8.
#include "core/ProgramArguments.h"

#include <windows.h>

#include <shellapi.h>

namespace core::detail {

namespace {

std::string utf8Of(const wchar_t *word)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, word, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, word, -1, text.data(), size, nullptr, nullptr);
    text.pop_back(); // the terminating null
    return text;
}

} // namespace

std::vector<std::string> commandLineWords(int argc, char **argv)
{
    int count = 0;
    wchar_t **words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr) // out of memory: main's words are all there is
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(utf8Of(words[i]));
    ::LocalFree(words);
    return out;
}

} // namespace core::detail
