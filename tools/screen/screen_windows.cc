// The virtual terminal of screen.h on Windows: a console screen buffer of
// its own, which the console fills as a terminal (its virtual terminal
// processing) and gives back cell by cell.

#include "screen.h"

#include <windows.h>

#include <string>

namespace {

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

}  // namespace

Screen render_screen(std::string_view utf8, int rows, int columns) {
  Screen screen;
  screen.Rows = rows;
  screen.Columns = columns;
  screen.Cells.resize(static_cast<std::size_t>(rows) * columns);
  const HANDLE buffer = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                    CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer == INVALID_HANDLE_VALUE) return screen;
  const COORD size{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  ::SetConsoleScreenBufferSize(buffer, size);
  DWORD mode = 0;
  if (!::SetConsoleMode(buffer, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
      !::GetConsoleMode(buffer, &mode) || (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
    // An older console shows the sequences as characters: say so instead.
    ::CloseHandle(buffer);
    const std::u32string note = U"This console does not carry out ANSI sequences (Windows 10 and later do).";
    for (std::size_t i = 0; i < note.size() && i < screen.Cells.size(); ++i)
      screen.Cells[static_cast<std::size_t>(columns) + i].Text = note.substr(i, 1);
    return screen;
  }
  ::SetConsoleTextAttribute(buffer, 7);
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(buffer, L' ', static_cast<DWORD>(rows * columns), COORD{0, 0}, &done);
  ::FillConsoleOutputAttribute(buffer, 7, static_cast<DWORD>(rows * columns), COORD{0, 0}, &done);
  ::SetConsoleCursorPosition(buffer, COORD{0, 0});
  const std::wstring text = wide(utf8);
  ::WriteConsoleW(buffer, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  std::vector<CHAR_INFO> cells(screen.Cells.size());
  SMALL_RECT region{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  ::ReadConsoleOutputW(buffer, cells.data(), size, COORD{0, 0}, &region);
  ::CloseHandle(buffer);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    ScreenCell& cell = screen.Cells[i];
    cell.Text = std::u32string(1, static_cast<char32_t>(cells[i].Char.UnicodeChar));
    // Console attributes order their colours as the PC palette does.
    cell.Foreground = cells[i].Attributes & 0x0F;
    cell.Background = (cells[i].Attributes >> 4) & 0x0F;
  }
  return screen;
}
