// The worker threads Qt's drawing and picture code shares, started before anything is drawn.
#pragma once

namespace platform {

// Starts the threads of Qt's global thread pool, which its raster painting, picture conversions
// and smooth scaling split large work onto, and keeps them for the program's life (they never
// expire and no more are made), so that drawing never has to start a thread. Qt waits for ever
// for work given to a thread that could not start (under `ulimit -v`, say), so a program that
// draws calls this once, early in main and before its QApplication exists. Returns false when a
// thread could not be started (out of memory, or of threads): the program cannot draw safely and
// must end; with no QApplication yet, ending as usual from main waits for nothing.
bool StartDrawingThreads();

// What a program says, after its name, when StartDrawingThreads fails.
constexpr const char *DrawingThreadsFailure = "out of memory: the threads that draw cannot start";

} // namespace platform
