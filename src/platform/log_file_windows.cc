/*
 * Appends one line to a log through a single open, write and close, and formats the local clock as
 * text. No handle outlives a call, so each append opens the file anew and checks what it opened
 * before writing.
 */
#include "platform/log_file.h"

#include <windows.h>

#include <cstdio>

#include "platform/wide_names_windows.h"

bool append_log_line(const std::string& path, std::string_view line) {
  const std::wstring name = wide(path);
  // FILE_APPEND_DATA alone: every write goes to the end of the file as one
  // piece, whatever another node appends meanwhile.
  const HANDLE file = ::CreateFileW(name.c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  // A device name such as NUL can open successfully, so a valid handle alone does not prove there
  // is a file to append to.
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(file);
    return false;
  }
  DWORD written = 0;
  const bool wrote = ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written,
                                 nullptr) != 0;
  const bool closed = ::CloseHandle(file) != 0;
  // A partial write counts as failure, even though the bytes already written stay in the file.
  return wrote && closed && written == line.size();
}

std::string local_time_text() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond);
  return text;
}
