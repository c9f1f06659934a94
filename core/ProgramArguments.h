// The words a program was started with, as UTF-8 text on every system.
#pragma once

#include <string>
#include <vector>

namespace core {

// The command line of the running program, its words in UTF-8 on every system, as every name the
// programs hold is (core::PathFromText reads them). POSIX hands main the bytes as typed; Windows
// hands main the words in the ANSI code page, which spells few names (C:\Карты\холм.bmp only in a
// Cyrillic one), so there they are read again from the system's own UTF-16 command line.
class ProgramArguments {
public:
    // Reads the command line; argc and argv are main's. Throws nothing but std::bad_alloc.
    ProgramArguments(int argc, char **argv);
    ProgramArguments(const ProgramArguments &) = delete;
    ProgramArguments &operator=(const ProgramArguments &) = delete;

    // The number of words, the program's own name first.
    int count() const noexcept { return static_cast<int>(m_words.size()); }
    // The words as main's argv holds them: count() of them and a null pointer after the last,
    // valid as long as this object.
    char **words() noexcept { return m_pointers.data(); }
    // The words from index first on (none when first is past the last).
    std::vector<std::string> from(int first) const;

private:
    std::vector<std::string> m_words;
    std::vector<char *> m_pointers;
};

namespace detail {
// The system's form: the words of the command line in UTF-8; argc and argv are main's.
std::vector<std::string> commandLineWords(int argc, char **argv);
} // namespace detail

} // namespace core
