// A program's text, the POSIX form: the bytes, on every kind of stream.
#include "core/ProgramText.h"

#include <cstdio>

namespace core {

TextSink SinkOf(TextStream)
{
    return TextSink::Bytes;
}

bool WriteProgramText(TextStream stream, std::string_view text)
{
    std::FILE *file = stream == TextStream::Output ? stdout : stderr;
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

void SendStandardStreamsThroughProgramText()
{
    // std::cout and std::cerr write the bytes already.
}

} // namespace core
