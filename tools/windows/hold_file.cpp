// A Windows program that holds a file open as a viewer or an editor does,
// for the Windows attacks under Wine:
//
//   hold_file.exe rw answer.txt    shares reading and writing, not deleting
//   hold_file.exe r answer.txt     shares reading only (an editor's lock)
//
// It writes "held" and a line feed once the file is open, and keeps it open
// until its standard input ends.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const DWORD share =
      std::strcmp(argv[1], "rw") == 0 ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
  HANDLE file = CreateFileA(argv[2], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD done = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &done, nullptr);
  char byte;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &done, nullptr) && done > 0) continue;
  CloseHandle(file);
  return 0;
}
