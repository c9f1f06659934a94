// The program's command line in UTF-8: the part every system shares.
#include "core/ProgramArguments.h"

#include <algorithm>
#include <cstddef>

namespace core {

ProgramArguments::ProgramArguments(int argc, char **argv) : m_words(detail::commandLineWords(argc, argv))
{
    m_pointers.reserve(m_words.size() + 1);
    for (std::string &word : m_words)
        m_pointers.push_back(word.data());
    m_pointers.push_back(nullptr);
}

std::vector<std::string> ProgramArguments::from(int first) const
{
    const auto start = static_cast<std::size_t>(std::clamp(first, 0, count()));
    return std::vector<std::string>(m_words.begin() + static_cast<std::ptrdiff_t>(start), m_words.end());
}

} // namespace core
