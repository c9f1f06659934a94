// wine_file_holder: holds a file open with no sharing, as an editor or a backup tool can, until
// its standard input ends: FileHolder FILE. Says "holding" on its standard output once the file is
// held; exit status 0, or 1 when the file cannot be opened (the reason on standard error).
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: wine_file_holder FILE\n", stderr);
        return 2;
    }
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "wine_file_holder: cannot open the file: Windows error %lu\n", ::GetLastError());
        return 1;
    }
    std::fputs("holding\n", stdout);
    std::fflush(stdout);
    char byte = 0;
    DWORD read = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read == 1) {}
    ::CloseHandle(file);
    return 0;
}
