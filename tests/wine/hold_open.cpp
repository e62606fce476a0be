// A helper of the end-to-end tests of the Windows programs: holds a file
// open without sharing it, as the running game may hold its records file,
// so that any other opening of it fails with a sharing violation.
//   hold_open.exe FILE MARK
// Once FILE is held it creates the file MARK, for the test to wait for;
// then it holds FILE until it is ended, or for a minute at most.
#include <windows.h>

#include <memory>

namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

OwnedHandle opened(const wchar_t* path, DWORD access, DWORD disposition) {
  HANDLE handle = CreateFileW(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const OwnedHandle held = opened(argv[1], GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  if (!held) return 1;
  if (!opened(argv[2], GENERIC_WRITE, CREATE_NEW)) return 1;
  Sleep(60 * 1000);
  return 0;
}
