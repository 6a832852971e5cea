#include "input/door_info.h"

#include "input/text_reader.h"

DoorInfo read_door_info() {
  TextSource source = open_text("sfdoors.dat");
  DoorInfo info;
  for (ByteText& line : info.Lines) line = read_text_line(source);
  close_text(source);
  return info;
}
