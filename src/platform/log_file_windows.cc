#include "platform/log_file.h"

#include <windows.h>

#include <cstdio>

#include "platform/files.h"

bool append_log_line(const std::string& path, std::string_view line) {
  std::string why;
  const HANDLE file = reinterpret_cast<HANDLE>(open_appending(path, why));
  if (file == reinterpret_cast<HANDLE>(kNoFile)) return false;
  DWORD written = 0;
  const bool wrote = ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written,
                                 nullptr) != 0;
  const bool closed = ::CloseHandle(file) != 0;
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
