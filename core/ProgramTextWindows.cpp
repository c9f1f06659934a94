// A program's text, the Windows form: UTF-16 into a console, UTF-8 bytes into a pipe or a file.
#include "core/ProgramText.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <streambuf>
#include <string>

namespace core {
namespace {

HANDLE handleOf(TextStream stream)
{
    return ::GetStdHandle(stream == TextStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

TextSink sinkOfHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) == FILE_TYPE_UNKNOWN)
        return TextSink::Nowhere;
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) ? TextSink::Console : TextSink::Bytes;
}

// The length of text's longest start that ends between two UTF-8 sequences: a sequence cut by a
// buffer's end waits for its other bytes.
std::size_t wholeSequences(std::string_view text)
{
    std::size_t end = text.size();
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, text.size()); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back)
            end = text.size() - back;
        break;
    }
    return end;
}

bool writeToConsole(HANDLE console, std::string_view text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    // In pieces: older consoles refuse one call of much more than 32 KiB.
    for (std::size_t at = 0; at < wide.size();) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
        DWORD written = 0;
        if (!::WriteConsoleW(console, wide.data() + at, piece, &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return true;
}

bool writeBytes(HANDLE file, std::string_view text)
{
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    for (std::size_t at = 0; at < lines.size();) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(lines.size() - at, 1u << 20));
        if (!::WriteFile(file, lines.data() + at, piece, &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return true;
}

// The buffer behind std::cout or std::cerr: what is written collects here and goes through
// WriteProgramText at each flush (std::endl, std::flush, and after each output to std::cerr).
class ProgramTextBuffer final : public std::streambuf {
public:
    explicit ProgramTextBuffer(TextStream stream) : m_stream(stream)
    {
        setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
    }

protected:
    int_type overflow(int_type c) override
    {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        const std::string_view held(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        const std::size_t whole = wholeSequences(held);
        const bool written = WriteProgramText(m_stream, held.substr(0, whole));
        const std::size_t left = held.size() - whole;
        std::copy(held.end() - static_cast<std::ptrdiff_t>(left), held.end(), m_bytes.data());
        setp(m_bytes.data(), m_bytes.data() + m_bytes.size());
        pbump(static_cast<int>(left));
        return written ? 0 : -1;
    }

private:
    TextStream m_stream;
    std::array<char, 4096> m_bytes{};
};

} // namespace

TextSink SinkOf(TextStream stream)
{
    return sinkOfHandle(handleOf(stream));
}

bool WriteProgramText(TextStream stream, std::string_view text)
{
    const HANDLE handle = handleOf(stream);
    if (text.empty())
        return true;
    switch (sinkOfHandle(handle)) {
    case TextSink::Console:
        return writeToConsole(handle, text);
    case TextSink::Bytes:
        return writeBytes(handle, text);
    case TextSink::Nowhere:
        break;
    }
    return true;
}

void SendStandardStreamsThroughProgramText()
{
    // Never freed: std::cout is flushed once more as the program ends, after every static here.
    static ProgramTextBuffer *const output = new ProgramTextBuffer(TextStream::Output);
    static ProgramTextBuffer *const error = new ProgramTextBuffer(TextStream::Error);
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(output);
    std::cerr.rdbuf(error);
}

} // namespace core
