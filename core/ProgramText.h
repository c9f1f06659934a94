// The one place a program's text (help, reports, errors) reaches its standard output and error:
// on Windows a console takes it as UTF-16, whatever its code page, and a pipe or file takes the
// UTF-8 bytes; on POSIX every stream takes the bytes.
#pragma once

#include <string_view>

namespace core {

// The two streams a program's text goes to.
enum class TextStream { Output, Error };

// The way text reaches a stream: written to a console as characters (WriteConsoleW), as the UTF-8
// bytes (a pipe, a file, and every stream on POSIX), or nowhere (Windows: no handle, as for a
// window program started without a console).
enum class TextSink { Console, Bytes, Nowhere };

// Returns the way text reaches stream as its handle stands now. Throws nothing.
TextSink SinkOf(TextStream stream);

// Writes text (UTF-8, lines ending in '\n') to stream, the way SinkOf says: into a console as
// UTF-16 (bytes that are no UTF-8 shown as U+FFFD); as the bytes into a pipe or a file, on Windows
// with lines ending in "\r\n" as Windows programs write them. Returns false when the stream took
// less than all of it (a full disk, a closed pipe); text sent nowhere counts as written. Throws
// nothing but std::bad_alloc.
bool WriteProgramText(TextStream stream, std::string_view text);

// Sends everything written to std::cout and std::cerr from now on through WriteProgramText (on
// POSIX they stay as they are, which is the same). A failed write sets the stream's badbit. The
// programs call it first thing in main. Throws nothing but std::bad_alloc.
void SendStandardStreamsThroughProgramText();

} // namespace core
