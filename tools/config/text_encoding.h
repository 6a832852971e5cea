#ifndef VANTRELL_TOOLS_CONFIG_TEXT_ENCODING_H_
#define VANTRELL_TOOLS_CONFIG_TEXT_ENCODING_H_

#include <optional>
#include <string>
#include <string_view>

// What the tools can tell about a file's bytes before reading its lines.

// When `bytes` are no UTF-8 text but another encoding, told by its byte order
// mark (UTF-16 or UTF-32, either byte order), by NUL bytes or by a byte that
// starts no UTF-8 character (a Windows code page, what Notepad calls "ANSI"):
// how to say so after the file's name ("is UTF-16 ...; save it as UTF-8").
// Nothing for UTF-8 with or without its byte order mark.
std::optional<std::string> foreign_encoding(std::string_view bytes);

// Which of the door's own files `bytes`, read from the file `path`, are as far
// as the name and the bytes tell: the door's configuration (named
// vantrell.cfg in any letter case, or three CR LF lines and then a line that
// starts with a record's length byte), the host's door file (named
// sfdoors.dat or door.sys), a board text (a line that starts with "owner:" or
// "level:"), or none of these.
enum class DoorFileKind { kOther, kConfiguration, kDoorFile, kBoardText };
DoorFileKind door_file_kind(std::string_view bytes, const std::string& path);

// "1 line", "3 lines".
std::string count_of(std::size_t count, const std::string& one, const std::string& many);

#endif
