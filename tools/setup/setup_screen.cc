/*
 * Runs the full-screen editor as a loop that checks the board, draws the whole screen and handles
 * one key, until a key ends it. Setup holds the board twice, in opened_ as the file has it and in
 * board_ as edited, and a difference between them is what counts as unsaved. The notes made at the
 * top of the loop serve both the drawing and save(), which looks in them for faults. A key goes
 * first to a standing question, then to the field being edited, then to the keys the screens
 * share, and last to the list or the field chosen.
 */
#include "setup_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cp437_text.h"
#include "base/cp437.h"
#include "tool_failure.h"

namespace {

// PC colours, as the door's banner and report use them.
constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kGrey = 7, kLightGreen = 10, kLightCyan = 11,
              kLightRed = 12, kYellow = 14, kWhite = 15;

// Rows and columns count from 0: the title is row 0, the tabs row 1, the fields start at row 2.
constexpr int kFieldsTop = 2;
constexpr int kLabelColumns = 20;
constexpr int kBoxColumns = 36;
// 20 + 36 + 2 = 58, which leaves 80 - 58 = 22 columns for a note.
constexpr int kNoteColumn = kLabelColumns + kBoxColumns + 2;
// The heading and five levels take rows 2 to 7; row 8 is the preview's rule, which a sixth level
// would meet.
constexpr int kListRows = 5;
constexpr int kPreviewRows = 25;

// One character for each byte, so an index into the text is also its column; the cursor and the
// scrolling count on that.
std::u32string text32(const ByteText& bytes) {
  std::u32string out;
  for (char c : bytes) out += cp437_to_unicode(static_cast<unsigned char>(c));
  return out;
}

// UTF-8 messages, through the code page 437 they are written in; a character
// beyond it shows as "?".
std::u32string text32(const std::string& utf8, bool) {
  // The bool is not read; it just sets this overload apart from the one for ByteText.
  std::u32string out;
  try {
    return text32(encode_cp437(utf8, ""));
  } catch (const ToolFailure&) {
    for (char c : utf8) out += static_cast<unsigned char>(c) < 0x80 ? char32_t(c) : U'?';
  }
  return out;
}

std::u32string ascii(const std::string& text) { return text32(text, true); }

std::u32string padded(std::u32string text, int width) {
  // The result has exactly `width` characters, which must not be negative. Cut text ends in an
  // ellipsis: "Description" at width 5 becomes "Desc…".
  if (static_cast<int>(text.size()) > width) {
    text.resize(static_cast<std::size_t>(width));
    if (width > 0) text.back() = U'…';
  }
  text.resize(static_cast<std::size_t>(width), U' ');
  return text;
}

// `text` in lines of at most `width` characters, broken at blanks where it
// can be, and at each line feed.
std::vector<std::u32string> wrapped(const std::u32string& text, int width) {
  std::vector<std::u32string> lines;
  // At least 1, or the loop below would not get on.
  const std::size_t most = static_cast<std::size_t>(std::max(1, width));
  std::size_t start = 0;
  // `<=` gives an empty text one empty line, and a feed at the end one more.
  while (start <= text.size()) {
    const std::size_t feed = text.find(U'\n', start);
    std::u32string rest = text.substr(start, feed == std::u32string::npos ? feed : feed - start);
    while (rest.size() > most) {
      // The search takes in index `most` itself, so "hello brave world" at 11 breaks after "hello
      // brave". A blank in the first half would leave the line too short, and the word is cut at
      // the full width instead.
      std::size_t cut = rest.rfind(U' ', most);
      if (cut == std::u32string::npos || cut < most / 2) cut = most;
      lines.push_back(rest.substr(0, cut));
      // The blank at the break is dropped. That also moves the loop on when `cut` is 0, which
      // needs a blank in front.
      rest.erase(0, cut < rest.size() && rest[cut] == U' ' ? cut + 1 : cut);
    }
    lines.push_back(rest);
    if (feed == std::u32string::npos) break;
    start = feed + 1;
  }
  return lines;
}

// The order matters: next_view steps through these values by arithmetic, and leaves out the last
// while there is no level.
enum class View { kBoard, kLevels, kRecord };
// A question stands at the foot of the screen with its answers until one of
// them is given; no other key answers it.
enum class Prompt { kNone, kQuit, kDelete, kOverwrite, kHelp };

// The smallest terminal every screen fits: 80x24 takes a row from the preview.
constexpr int kNeededColumns = 80, kNeededRows = 25, kFewestRows = 24;

struct FieldRow {
  const char* Label;
  FieldPlace Place;
};

// The index is the field's own number, as board_field_ picks the row.
const FieldRow kBoardRows[] = {
    {"Owner name", {-1, kOwnerField}},
    {"Board name", {-1, kBoardField}},
    {"Colour prefix", {-1, kPrefixField}},
};
// In the order of kKeyField to kDownloadsField, since draw_record uses one index for label and
// field.
const char* const kRecordLabels[] = {"Level key",  "Description",      "Download limit",
                                     "Time limit", "Enforced uploads", "Enforced downloads"};

// 21 lines and a frame make 23 rows, which from row 1 just fill a terminal of 24. A line longer
// than 68 characters is cut.
const char* const kHelpLines[] = {
    "Keys",
    "",
    "Tab, Shift-Tab   next or previous screen: board, levels, one level",
    "Up, Down         choose a field or a level",
    "typing           replaces the field chosen (its text is selected)",
    "Enter            edit the field: Left, Right, Home, End, Backspace",
    "                 change the old text, Ctrl-U clears it; Enter or",
    "                 Tab keeps it, Esc undoes it. The list: open a level",
    "Levels:  a Ins   add a level after the one chosen",
    "         c       copy the level chosen",
    "         d Del   delete it (asks first)",
    "         - +     move it up or down (also Shift-Up, Shift-Down)",
    "F3               the preview's display codes: the host's code set",
    "PgUp, PgDn       scroll the preview",
    "F2, Ctrl-S       save vantrell.cfg",
    "Esc              back to the list; on the list or board: quit",
    "F10, Ctrl-Q, ^C  quit (asks first when something is not saved)",
    "F1, ?            these keys",
    "",
    "The last level in the list also serves every caller whose level",
    "has no record of its own.",
};

// The fields that hold a number: only digits are typed into them.
bool number_field(FieldPlace place) {
  // Counts on the numeric fields standing side by side, 2 to 5.
  return place.Level >= 0 && place.Field >= kDownloadLimitField && place.Field <= kDownloadsField;
}

// One instance edits one file. Cursor, scroll and before_ mean something just while editing_ is
// true; level_ is a valid index just while there are levels, so code that looks up a level by it
// relies on level_count() not being 0.
class Setup {
 public:
  // opened_ must be declared before board_: members are made in that order, and board_ copies from
  // opened_ because the argument has been moved away.
  Setup(Terminal& terminal, OpenedBoard opened)
      : terminal_(terminal), opened_(std::move(opened)), board_(opened_.Contents) {
    // One message has room here, so the weightiest comes first: no file, then line ends, then what
    // cannot be shown.
    if (!opened_.Exists)
      say(opened_.Path + " does not exist yet: a new board. F2 saves it", false);
    else if (opened_.LineEndsMended)
      say("F2 saves " + opened_.Path + " with CR LF line ends: its lines end in a line feed "
          "alone, which the door takes for no line end, so it fails for every caller as it "
          "stands",
          true);
    else if (!opened_.Differences.empty())
      say(opened_.Differences.front(), true);
    else
      say("F1 or ? shows the keys", false);
    if (!board_.Levels.empty()) view_ = View::kLevels;
  }

  void run() {
    // The hint replaces the plain greeting alone, which is known by its exact text: change it in
    // the constructor and it must change here too.
    if (terminal_.rows() < kNeededRows && !too_small() && message_ == "F1 or ? shows the keys")
      say("F1 or ? shows the keys. This terminal has " + std::to_string(terminal_.rows()) +
          " rows; 80x25 shows the whole preview",
          false);
    while (!done_) {
      // Must come before the other two: drawing shows the notes, and save() looks for faults in
      // them.
      notes_ = check_fields(board_);
      draw();
      handle(terminal_.read_key());
    }
  }

 private:
  // A file whose line ends the door cannot read is a change to save.
  bool modified() const {
    return opened_.LineEndsMended || !same_texts(board_, opened_.Contents);
  }

  void say(const std::string& text, bool error) {
    message_ = text;
    message_error_ = error;
  }

  int level_count() const { return static_cast<int>(board_.Levels.size()); }

  // The text of a field as the sysop edits it.
  ByteText text_of(FieldPlace place) const {
    if (place.Level < 0) {
      switch (place.Field) {
        case kOwnerField: return board_.OwnerName.Bytes;
        case kBoardField: return board_.BoardName.Bytes;
        default: return board_.ColourPathPrefix.Bytes;
      }
    }
    const BoardLevel& level = board_.Levels[static_cast<std::size_t>(place.Level)];
    switch (place.Field) {
      case kKeyField: return level.Key.Bytes;
      case kDescriptionField: return level.Description.Bytes;
      case kDownloadLimitField: return level.DownloadLimit.Bytes;
      case kTimeLimitField: return level.TimeLimit.Bytes;
      // Without a ratio these read as "0" and empty, whatever texts the level still holds;
      // draw_field and edit see the same.
      case kUploadsField: return level.HasRatio ? level.EnforcedUploads.Bytes : "0";
      default: return level.HasRatio ? level.EnforcedDownloads.Bytes : "";
    }
  }

  void set_text(FieldPlace place, const ByteText& text) {
    if (place.Level < 0) {
      BoardValue* values[] = {&board_.OwnerName, &board_.BoardName, &board_.ColourPathPrefix};
      values[place.Field]->Bytes = text;
      return;
    }
    BoardLevel& level = board_.Levels[static_cast<std::size_t>(place.Level)];
    switch (place.Field) {
      case kKeyField: level.Key.Bytes = text; break;
      case kDescriptionField: level.Description.Bytes = text; break;
      case kDownloadLimitField: level.DownloadLimit.Bytes = text; break;
      case kTimeLimitField: level.TimeLimit.Bytes = text; break;
      case kUploadsField:
        // Enforced uploads of "0" are the door's "no ratio".
        level.HasRatio = text != "0";
        // The downloads keep their text: with 3 to 5, uploads of "0" hide the 5, and "2" brings it
        // back. Just the exact text "0" counts, so an emptied field still has a ratio.
        level.EnforcedUploads.Bytes = text;
        break;
      default:
        level.EnforcedDownloads.Bytes = text;
        level.DownloadsUnframed = false;
    }
  }

  FieldPlace selected_place() const {
    if (view_ == View::kBoard) return kBoardRows[board_field_].Place;
    return {level_, record_field_};
  }

  bool on_field() const { return view_ == View::kBoard || view_ == View::kRecord; }

  const std::vector<FieldNote>* notes_at(FieldPlace place) const {
    // The pointer holds until run() checks again. What it points at is not empty, as check_fields
    // makes an entry just to add a note, so callers use front() untested.
    const auto found = notes_.find(place);
    return found == notes_.end() ? nullptr : &found->second;
  }

  // --- drawing ---

  void put(int row, int column, const std::u32string& text, int fg, int bg = kBlack) {
    terminal_.put(row, column, text, fg, bg);
  }

  bool too_small() {
    return terminal_.columns() < kNeededColumns || terminal_.rows() < kFewestRows;
  }

  // A terminal the screens do not fit: what it needs, and the question
  // asked, if any.
  void draw_too_small() {
    const int columns = std::max(1, terminal_.columns());
    std::string text = "vtrsetup needs a terminal of at least " + std::to_string(kNeededColumns) +
                       "x" + std::to_string(kNeededRows) + " (" +
                       std::to_string(kNeededColumns) + " columns, " +
                       std::to_string(kNeededRows) + " rows); this one is " +
                       std::to_string(terminal_.columns()) + "x" + std::to_string(terminal_.rows()) +
                       ". Make the window larger; Ctrl-Q quits.";
    if (prompt_ == Prompt::kQuit || prompt_ == Prompt::kOverwrite)
      text += "\n\n" + question_text() + "\n" + answers_text();
    int row = 0;
    for (const std::u32string& line : wrapped(ascii(text), columns))
      put(row++, 0, line, prompt_ == Prompt::kNone ? kWhite : kYellow);
    terminal_.place_cursor(0, 0, false);
    terminal_.show();
  }

  void draw() {
    // Later parts cover earlier ones: a long message lies over the foot of the preview, the help
    // over both.
    terminal_.clear();
    if (too_small()) return draw_too_small();
    // Fewer rows than 25 (an 80x24 terminal) take rows from the preview.
    rows_ = std::max(terminal_.rows(), kFieldsTop + 11);
    std::string title = " vtrsetup  " + opened_.Path + (opened_.Exists ? "" : " (new)") +
                        (modified() ? "  changed, not saved" : "");
    // 66 columns, so a long path is cut before it meets the key hint at column 66.
    put(0, 0, padded(ascii(title), 80 - 14), kLightCyan, kBlue);
    put(0, 66, padded(U"  F1 or ? keys", 14), kLightCyan, kBlue);
    draw_tabs();
    // draw_field sets it for the field being edited; without this the cursor would stay after
    // editing ends.
    cursor_shown_ = false;
    if (view_ == View::kBoard) draw_board();
    if (view_ == View::kLevels) draw_levels();
    if (view_ == View::kRecord) draw_record();
    draw_preview();
    draw_message();
    put(rows_ - 1, 0,
        padded(U" Tab screens  Enter edit  F2 save  F3 codes  PgUp/PgDn preview  Esc back/quit", 80),
        kBlack, kCyan);
    if (prompt_ == Prompt::kHelp) draw_help();
    terminal_.place_cursor(cursor_row_, cursor_column_, cursor_shown_ && prompt_ == Prompt::kNone);
    terminal_.show();
  }

  void draw_tabs() {
    struct Tab {
      View Which;
      std::string Name;
    };
    const std::string level_tab =
        level_count() == 0 ? "Level" : "Level " + decode_cp437(board_.Levels[level_].Key.Bytes);
    const Tab tabs[] = {{View::kBoard, "Board"}, {View::kLevels, "Levels"}, {View::kRecord, level_tab}};
    int column = 1;
    for (const Tab& tab : tabs) {
      const std::u32string name = U" " + ascii(tab.Name) + U" ";
      const bool current = tab.Which == view_;
      put(1, column, name, current ? kWhite : kGrey, current ? kBlue : kBlack);
      column += static_cast<int>(name.size()) + 1;
    }
  }

  // The note beside a text, without the text's own name that starts it
  // ("the description of level "20" has 26 bytes" is "has 26 bytes" there).
  void draw_note_beside(int row, FieldPlace place, bool selected) {
    const std::vector<FieldNote>* notes = notes_at(place);
    if (notes == nullptr) return;
    const FieldNote& note = notes->front();
    const int width = 80 - kNoteColumn;
    // These names must be the checks' own words, the blank at the end included. One that does not
    // match is left standing in the note.
    static const char* const kHeaderNames[] = {"the owner ", "the board name ",
                                               "the colour prefix "};
    static const char* const kLevelNames[] = {"key",        "description",      "download limit",
                                              "time limit", "enforced uploads", "enforced downloads"};
    std::string name;
    if (place.Level < 0 && place.Field < 3) {
      name = kHeaderNames[place.Field];
    } else if (place.Level >= 0 && place.Field < 6) {
      name = std::string("the ") + kLevelNames[place.Field] + " of level \"" +
             decode_cp437(board_.Levels[static_cast<std::size_t>(place.Level)].Key.Bytes) + "\" ";
    }
    std::string text = note.Text;
    if (!name.empty() && text.compare(0, name.size(), name) == 0) text.erase(0, name.size());
    // What does not fit beside the field is read whole at the foot, where
    // the field chosen has its notes.
    if (static_cast<int>(ascii(text).size()) > width)
      text = std::string(note.Fault ? "to mend" : "warning") +
             (selected ? ": read below" : " (choose it)");
    put(row, kNoteColumn, padded(ascii(text), width), note.Fault ? kLightRed : kYellow);
  }

  void draw_field(int row, const char* label, FieldPlace place, bool selected, bool shown = true) {
    put(row, 1, ascii(label), selected ? kWhite : kLightGreen);
    const ByteText text = shown ? text_of(place) : ByteText();
    const bool editing = selected && editing_;
    std::size_t first = editing ? scroll_ : 0;
    std::u32string value = text32(text.substr(std::min(first, text.size())));
    put(row, kLabelColumns, padded(value, kBoxColumns), selected ? kWhite : kLightCyan,
        selected ? kBlue : kBlack);
    // The text of the field chosen is selected until it is edited: a
    // character typed replaces it.
    if (selected && shown && (!editing || selected_text_) && !value.empty())
      put(row, kLabelColumns,
          padded(value, std::min(kBoxColumns, static_cast<int>(value.size()))), kBlack, kCyan);
    if (editing) {
      cursor_row_ = row;
      // fit_scroll keeps cursor_ - scroll_ between 0 and 35, so the cursor lands inside the box.
      cursor_column_ = kLabelColumns + static_cast<int>(cursor_ - scroll_);
      cursor_shown_ = true;
    }
    // The empty box was drawn all the same, so the choice can still be seen resting on the field.
    if (!shown) {
      put(row, kNoteColumn, ascii("none (uploads 0)"), kGrey);
      return;
    }
    draw_note_beside(row, place, selected);
  }

  void draw_board() {
    for (int i = 0; i < 3; ++i)
      draw_field(kFieldsTop + i, kBoardRows[i].Label, kBoardRows[i].Place, i == board_field_);
    if (const auto* notes = notes_at({-1, kWholeBoard})) {
      // Rows 6 and 7 are free between the three fields and the rule at row 8, hence two lines at
      // most.
      const std::vector<std::u32string> lines = wrapped(ascii(notes->front().Text), 79);
      for (std::size_t i = 0; i < lines.size() && i < 2; ++i)
        put(kFieldsTop + 4 + static_cast<int>(i), 1, lines[i], kLightRed);
    }
  }

  std::string ratio_text(const BoardLevel& level) const {
    if (!level.HasRatio) return "none";
    return decode_cp437(level.EnforcedUploads.Bytes) + " to " +
           decode_cp437(level.EnforcedDownloads.Bytes);
  }

  void draw_levels() {
    // The two blanks stand for the fault mark and the blank in front of each level's line, so
    // headings and columns line up.
    put(kFieldsTop, 0,
        U"  " + padded(U"#", 3) + U" " + padded(U"Level", 8) + U" " + padded(U"Description", 25) +
            U" " + padded(U"Downl", 5) + U" " + padded(U"Time", 5) + U" " + padded(U"Ratio", 10),
        kLightGreen);
    if (level_count() == 0) {
      put(kFieldsTop + 1, 3, ascii("No level yet: a or Ins adds one."), kGrey);
      return;
    }
    // Moves the window no further than the choice needs: level_ 7 with list_top_ 0 gives 7 - 5 + 1
    // = 3, so levels 3 to 7 show.
    if (level_ < list_top_) list_top_ = level_;
    if (level_ >= list_top_ + kListRows) list_top_ = level_ - kListRows + 1;
    for (int row = 0; row < kListRows && list_top_ + row < level_count(); ++row) {
      const int i = list_top_ + row;
      const BoardLevel& level = board_.Levels[static_cast<std::size_t>(i)];
      bool fault = false;
      for (const auto& [place, notes] : notes_)
        if (place.Level == i)
          for (const FieldNote& note : notes) fault = fault || note.Fault;
      std::u32string line = padded(ascii(std::to_string(i + 1)), 3) + U" " +
                            padded(text32(level.Key.Bytes), 8) + U" " +
                            padded(text32(level.Description.Bytes), 25) + U" " +
                            padded(text32(level.DownloadLimit.Bytes), 5) + U" " +
                            padded(text32(level.TimeLimit.Bytes), 5) + U" " +
                            padded(ascii(ratio_text(level)), 10);
      // The columns make 61 and this adds 17, which just fills the 78 below; a wider column would
      // cut it.
      if (i + 1 == level_count()) line += U" + unknown levels";
      const bool selected = i == level_;
      put(kFieldsTop + 1 + row, 0, fault ? U"!" : U" ", kLightRed);
      put(kFieldsTop + 1 + row, 1, U" " + padded(line, 78), selected ? kWhite : kLightCyan,
          selected ? kBlue : kBlack);
    }
  }

  void draw_record() {
    if (level_count() == 0) {
      put(kFieldsTop + 1, 3, ascii("No level yet: add one on the Levels screen."), kGrey);
      return;
    }
    const BoardLevel& level = board_.Levels[static_cast<std::size_t>(level_)];
    for (int i = 0; i < 6; ++i)
      draw_field(kFieldsTop + i, kRecordLabels[i], {level_, i}, i == record_field_,
                 i != kDownloadsField || level.HasRatio);
  }

  // Takes off nine rows at the top and four at the foot: 25 - 4 - 9 = 12. max keeps the count from
  // going negative.
  int preview_rows() const { return std::max(0, rows_ - 4 - (kFieldsTop + 7)); }

  void draw_preview() {
    const int top = kFieldsTop + 6;
    std::u32string rule(80, U'─');
    std::u32string title32;
    if (level_count() > 0) {
      // The level's key gives way where the title would not fit.
      const std::u32string rest = U", " + ascii(display_codes_name(kDisplayCodeSets[codes_])) +
                                  U" codes (F3), sample values ";
      const std::u32string start = U" Caller's screen, level ";
      const ByteText& key = board_.Levels[level_].Key.Bytes;
      std::u32string shown = key.empty() ? U"(no key yet)" : text32(key);
      // Unsigned, so `start` and `rest` must stay within 76 together. They take 24 and 29 without
      // the code set's name, which leaves 23 for that name and the key.
      const std::size_t room = 76 - start.size() - rest.size();
      if (shown.size() > room) shown = padded(shown, static_cast<int>(room));
      title32 = start + shown + rest;
    }
    std::copy(title32.begin(), title32.begin() + std::min<std::size_t>(title32.size(), 76),
              rule.begin() + 2);
    put(top, 0, rule, kBlue);
    if (level_count() == 0) return;
    // Rendered at 25 rows whatever fits; the loops below draw a window of it.
    const Screen screen = preview_screen(board_, level_, kDisplayCodeSets[codes_], kPreviewRows);
    const int shown = preview_rows();
    // The paging keys move preview_top_ without looking at the limits, and this puts it right:
    // with 12 rows shown it stays between 0 and 11.
    preview_top_ = std::clamp(preview_top_, 0, std::max(0, 23 - shown));
    for (int row = 0; row < shown && preview_top_ + row < screen.Rows; ++row) {
      for (int column = 0; column < screen.Columns; ++column) {
        const ScreenCell& cell = screen.at(preview_top_ + row, column);
        const char32_t c = cell.Text.empty() ? U' ' : cell.Text.front();
        put(top + 1 + row, column, std::u32string(1, c), cell.Foreground < 0 ? kGrey : cell.Foreground,
            cell.Background < 0 ? kBlack : cell.Background);
      }
    }
  }

  // The message, the question asked, or the notes of the field chosen, at
  // the foot: two rows, or as many more as it needs to be read whole (over
  // the foot of the preview).
  void draw_message() {
    // What is shown is chosen in this order: a question, the last message, the notes of the field
    // chosen, and on the list the first note of the level.
    std::string text = message_;
    bool error = message_error_;
    int colour = error ? kLightRed : kLightGreen;
    if (prompt_ == Prompt::kDelete || prompt_ == Prompt::kQuit || prompt_ == Prompt::kOverwrite) {
      text = question_text();
      colour = kYellow;
    }
    if (text.empty() && view_ != View::kLevels && (view_ == View::kBoard || level_count() > 0)) {
      const std::vector<FieldNote>* notes = notes_at(selected_place());
      // A text without notes of its own gives way to a note on the whole record or board.
      if (notes == nullptr && view_ == View::kRecord) notes = notes_at({level_, kWholeRecord});
      if (notes == nullptr && view_ == View::kBoard) notes = notes_at({-1, kWholeBoard});
      if (notes != nullptr) {
        // The line feeds make wrapped start each note on a line of its own.
        for (const FieldNote& note : *notes) text += (text.empty() ? "" : "\n") + note.Text;
        colour = notes->front().Fault ? kLightRed : kYellow;
      }
    }
    if (text.empty() && view_ == View::kLevels && level_count() > 0) {
      // notes_ is sorted by level and field, so the first found belongs to the level's foremost
      // text; the test for an empty text holds off the rest.
      for (const auto& [place, notes] : notes_)
        if (place.Level == level_ && text.empty()) {
          text = notes.front().Text;
          colour = notes.front().Fault ? kLightRed : kYellow;
        }
      // A fault of the board's own texts stops the save too: told here as well.
      for (const auto& [place, notes] : notes_)
        if (place.Level < 0 && text.empty() && notes.front().Fault) {
          text = notes.front().Text;
          colour = kLightRed;
        }
    }
    std::vector<std::u32string> lines = wrapped(ascii(text), 79);
    if (prompt_ == Prompt::kDelete || prompt_ == Prompt::kQuit || prompt_ == Prompt::kOverwrite) {
      // The answers below the question, as the key bar shows keys.
      const int bottom = rows_ - 2;
      put(bottom, 0, padded(ascii(" " + answers_text()), 80), kBlack, kCyan);
      // A long question grows upwards, but not above row 9; lines that do not fit are left out
      // from the end.
      const int top = std::max(kFieldsTop + 7, bottom - static_cast<int>(lines.size()));
      for (int row = top; row < bottom; ++row) {
        put(row, 0, std::u32string(80, U' '), kBlack);
        put(row, 1, lines[static_cast<std::size_t>(row - top)], colour);
      }
      return;
    }
    while (lines.size() < 2) lines.emplace_back();
    // Three lines on 25 rows start at 25 - 1 - 3 = 21. Two at least are drawn, so the foot keeps
    // its height.
    const int top = std::max(kFieldsTop + 7, rows_ - 1 - static_cast<int>(lines.size()));
    for (int row = top; row < rows_ - 1; ++row) {
      put(row, 0, std::u32string(80, U' '), kBlack);
      put(row, 1, lines[static_cast<std::size_t>(row - top)], colour);
    }
  }

  std::string question_text() const {
    switch (prompt_) {
      case Prompt::kDelete: {
        const BoardLevel& level = board_.Levels[static_cast<std::size_t>(level_)];
        return "Delete the record of level " +
               (level.Key.Bytes.empty() ? std::string("(no key yet)")
                                        : "\"" + decode_cp437(level.Key.Bytes) + "\"") +
               ", record " + std::to_string(level_ + 1) + " of " + std::to_string(level_count()) +
               "?";
      }
      case Prompt::kQuit: return "The changes are not saved. Save them before quitting?";
      case Prompt::kOverwrite:
        return opened_.Path + " was changed on disk since vtrsetup opened it (by another " +
               "program, or another vtrsetup). Replace it with the board as it stands here, " +
               "losing that change?";
      default: return "";
    }
  }

  std::string answers_text() const {
    switch (prompt_) {
      case Prompt::kDelete: return "y  Delete it     n or Esc  Keep it";
      case Prompt::kQuit: return "y  Save and quit     n  Quit without saving     Esc  Go back";
      case Prompt::kOverwrite:
        return "y  Replace it     n or Esc  Keep the file on disk (not saved)";
      default: return "";
    }
  }

  void draw_help() {
    const int width = 72;
    const int height = static_cast<int>(std::size(kHelpLines)) + 2;
    const int top = std::max(1, (rows_ - height) / 2);
    const int left = (80 - width) / 2;
    put(top, left, U"┌" + std::u32string(width - 2, U'─') + U"┐", kLightCyan, kBlue);
    for (int i = 0; i < height - 2; ++i)
      put(top + 1 + i, left, U"│ " + padded(ascii(kHelpLines[i]), width - 4) + U" │", kLightCyan,
          kBlue);
    put(top + height - 1, left, U"└" + std::u32string(width - 2, U'─') + U"┘", kLightCyan, kBlue);
  }

  // --- keys ---

  void handle(Key key) {
    if (key.Type == Key::kResize || key.Type == Key::kNone) return;
    // Before the size test, so that a question can be answered on a terminal too small for the
    // screens.
    if (prompt_ != Prompt::kNone) return answer(key);
    if (too_small()) {
      // Nothing is drawn to choose or edit; quitting still asks first.
      if (key.Type == Key::kF10 || key.Type == Key::kQuit) quit();
      return;
    }
    message_.clear();
    // Before the keys below, so that "?" goes into the text. edit calls back here with editing_
    // off for keys that also end the edit.
    if (editing_) return edit(key);
    const bool character = key.Type == Key::kCharacter;
    if (key.Type == Key::kF1 || (character && key.Character == U'?')) {
      prompt_ = Prompt::kHelp;
      return;
    }
    switch (key.Type) {
      case Key::kF2:
      case Key::kSave: save(); return;
      case Key::kF3: codes_ = (codes_ + 1) % static_cast<int>(std::size(kDisplayCodeSets)); return;
      case Key::kPageUp: preview_top_ -= preview_rows(); return;
      case Key::kPageDown: preview_top_ += preview_rows(); return;
      case Key::kF10:
      case Key::kQuit: quit(); return;
      case Key::kTab: next_view(1); return;
      case Key::kBackTab: next_view(-1); return;
      case Key::kEscape:
        if (view_ == View::kRecord) view_ = View::kLevels;
        else quit();
        return;
      default: break;
    }
    if (view_ == View::kLevels) return list_key(key);
    // No record means no field, and start_editing would read past the empty list.
    if (view_ == View::kRecord && level_count() == 0) return;
    // A reference, so the arrows move the screen's own choice and each of the two keeps its place.
    int& field = view_ == View::kBoard ? board_field_ : record_field_;
    const int fields = view_ == View::kBoard ? 3 : 6;
    switch (key.Type) {
      case Key::kUp: field = std::max(0, field - 1); return;
      case Key::kDown: field = std::min(fields - 1, field + 1); return;
      case Key::kEnter: start_editing(); return;
      case Key::kCharacter:
      case Key::kClear:
      case Key::kBackspace:
      case Key::kDelete:
      case Key::kLeft:
      case Key::kRight:
      case Key::kHome:
      case Key::kEnd:
        // The key both opens the field and acts in it: with the old text still selected a letter
        // replaces it, while Backspace takes off its last character.
        if (start_editing()) edit(key);
        return;
      default: return;
    }
  }

  void next_view(int step) {
    const int views = level_count() == 0 ? 2 : 3;
    // Adding `views` keeps the sum from going below 0: Shift-Tab on the first of three gives (0 +
    // 3 - 1) % 3 = 2.
    view_ = static_cast<View>((static_cast<int>(view_) + views + step) % views);
  }

  void list_key(Key key) {
    const bool character = key.Type == Key::kCharacter;
    const char32_t c = character ? key.Character : 0;
    // Before the test for an empty list, as adding is all that can be done there.
    if (key.Type == Key::kInsert || c == U'a') return add_level(false);
    if (level_count() == 0) return;
    if (c == U'c') return add_level(true);
    if (key.Type == Key::kDelete || c == U'd') {
      prompt_ = Prompt::kDelete;
      return;
    }
    if (key.Type == Key::kShiftUp || c == U'-') return move_level(-1);
    if (key.Type == Key::kShiftDown || c == U'+') return move_level(1);
    switch (key.Type) {
      case Key::kUp: level_ = std::max(0, level_ - 1); return;
      case Key::kDown: level_ = std::min(level_count() - 1, level_ + 1); return;
      case Key::kHome: level_ = 0; return;
      case Key::kEnd: level_ = level_count() - 1; return;
      case Key::kEnter:
        view_ = View::kRecord;
        record_field_ = 0;
        return;
      default: return;
    }
  }

  void add_level(bool copy) {
    BoardLevel level;
    if (copy) {
      // The copy takes Line along, so until its texts change it is written with its source's
      // bytes.
      level = board_.Levels[static_cast<std::size_t>(level_)];
    } else {
      level.HasRatio = false;
      level.EnforcedUploads.Bytes = "0";
    }
    const int at = level_count() == 0 ? 0 : level_ + 1;
    board_.Levels.insert(board_.Levels.begin() + at, level);
    level_ = at;
    if (!copy) {
      view_ = View::kRecord;
      record_field_ = 0;
    }
    say(copy ? "Copied; its copy is chosen" : "A new level: give its key and texts", false);
  }

  void move_level(int step) {
    const int to = level_ + step;
    if (to < 0 || to >= level_count()) return;
    // Line travels with each record, so both keep their bytes in the new order. The order counts:
    // the last record also serves callers without one.
    std::swap(board_.Levels[static_cast<std::size_t>(level_)],
              board_.Levels[static_cast<std::size_t>(to)]);
    level_ = to;
  }

  // Only the answers shown act; any other key leaves the question standing
  // (the help goes on any key).
  void answer(Key key) {
    const char32_t c = key.Type == Key::kCharacter ? key.Character : 0;
    const bool yes = c == U'y' || c == U'Y';
    const bool no = c == U'n' || c == U'N';
    const bool escape = key.Type == Key::kEscape;
    const Prompt prompt = prompt_;
    if (prompt == Prompt::kHelp) {
      prompt_ = Prompt::kNone;
      return;
    }
    if (!yes && !no && !escape) return;
    // Cleared before the switch, as save() may put up kOverwrite; clearing it afterwards would
    // wipe that question. `prompt` keeps what was asked.
    prompt_ = Prompt::kNone;
    message_.clear();
    switch (prompt) {
      case Prompt::kDelete:
        if (yes) {
          board_.Levels.erase(board_.Levels.begin() + level_);
          // Deleting the last of three moves the choice from 2 to 1; deleting the only one gives
          // min(0, -1), which max lifts to 0.
          level_ = std::max(0, std::min(level_, level_count() - 1));
          if (level_count() == 0 && view_ == View::kRecord) view_ = View::kLevels;
          say("Deleted; F2 saves", false);
        } else {
          say("Kept", false);
        }
        return;
      case Prompt::kQuit:
        if (yes) {
          // Remembered, because save() may return false with the overwrite question open; a "y"
          // there then ends the program after the save.
          quit_after_save_ = true;
          if (save()) done_ = true;
        } else if (no) {
          done_ = true;
        }
        return;
      case Prompt::kOverwrite:
        if (yes) {
          if (save(true) && quit_after_save_) done_ = true;
        } else {
          say("Not saved: " + opened_.Path + " is left as it is on disk", true);
        }
        // Either answer uses the wish up, so a later save does not quit.
        quit_after_save_ = false;
        return;
      default: return;
    }
  }

  void quit() {
    if (!modified()) {
      done_ = true;
      return;
    }
    prompt_ = Prompt::kQuit;
  }

  // Saves the board; true when it was. A file changed on disk since it was
  // opened is replaced only once the question is answered (`replace`).
  bool save(bool replace = false) {
    // The checks' own words, which name the text and the level; the file's
    // line numbers mean nothing on this screen.
    for (const auto& [place, notes] : notes_)
      for (const FieldNote& note : notes)
        if (note.Fault) {
          say("Not saved: " + note.Text, true);
          quit_after_save_ = false;
          return false;
        }
    if (!replace && changed_on_disk(opened_)) {
      prompt_ = Prompt::kOverwrite;
      return false;
    }
    try {
      // board_ is taken from the file again, so that Line has the new line numbers; old ones could
      // make the next save copy bytes of other records.
      opened_ = save_board(opened_, board_);
      board_ = opened_.Contents;
      say("Saved " + opened_.Path, false);
      return true;
    } catch (const ToolFailure& failure) {
      // A save that failed must not let a later one end the program.
      quit_after_save_ = false;
      std::string text = failure.what();
      // board_bytes puts one fault on each line; the first is shown here.
      const std::size_t line_end = text.find('\n');
      const bool several = line_end != std::string::npos;
      if (several) text.resize(line_end);
      say("Not saved: " + text + (several ? " (and more: see each field)" : ""), true);
      return false;
    }
  }

  // --- editing a field ---

  bool start_editing() {
    if (view_ == View::kRecord && record_field_ == kDownloadsField &&
        !board_.Levels[static_cast<std::size_t>(level_)].HasRatio) {
      say("Give the enforced uploads first (a number other than 0): with uploads 0 the level "
          "has no ratio, so no downloads",
          true);
      return false;
    }
    editing_ = true;
    selected_text_ = true;
    // What Esc puts back, since edit writes to board_ at every key that changes the text.
    before_ = text_of(selected_place());
    cursor_ = before_.size();
    scroll_ = 0;
    fit_scroll(before_.size());
    return true;
  }

  // The cursor stays in the box, and no more of the text is out of sight
  // on the left than that needs.
  void fit_scroll(std::size_t length) {
    // A text of 50 bytes with the cursor at 50 scrolls to 50 - 36 + 1 = 15, which puts the cursor
    // in the box's last column, 35.
    const std::size_t box = kBoxColumns;
    if (cursor_ < scroll_) scroll_ = cursor_;
    if (cursor_ >= scroll_ + box) scroll_ = cursor_ - box + 1;
    // Pulls the scroll back when the text gets shorter; the 1 is the cell for the cursor behind
    // the last character. 40 bytes allow 41 - 36 = 5.
    scroll_ = std::min(scroll_, length + 1 > box ? length + 1 - box : 0);
  }

  void edit(Key key) {
    const FieldPlace place = selected_place();
    // A copy: cases that break have it stored at the end, and those that return skip that.
    ByteText text = text_of(place);
    const bool selected = selected_text_;
    switch (key.Type) {
      case Key::kCharacter: {
        // Refused before the selected text is cleared, so a wrong key costs nothing.
        if (number_field(place) && (key.Character < U'0' || key.Character > U'9')) {
          static const char* const kWhat[] = {"the download limit is a number of files",
                                              "the time limit is a number of minutes",
                                              "the enforced uploads are a number of files",
                                              "the enforced downloads are a number of files"};
          say("Type digits only here: " + std::string(kWhat[place.Field - kDownloadLimitField]),
              true);
          return;
        }
        std::string utf8;
        append_utf8(utf8, key.Character);
        try {
          // Encoded first: if it throws, the old text is still there. One character gives one
          // byte, so cursor_ goes on by 1.
          const ByteText byte = encode_cp437(utf8, "the text typed");
          if (selected) {
            text.clear();
            cursor_ = 0;
          }
          text.insert(cursor_, byte);
          ++cursor_;
          selected_text_ = false;
        } catch (const ToolFailure&) {
          // The character itself may be one this screen cannot show.
          static const char kHex[] = "0123456789ABCDEF";
          std::string code;
          // Digits come lowest first and are put in front, four at least: 0x151 gives "0151".
          for (char32_t c = key.Character; c != 0 || code.size() < 4; c >>= 4)
            code.insert(code.begin(), kHex[c & 15]);
          say("Type a character that code page 437 has: U+" + code + " has no form there, and "
              "the door's files are written in it; it was not typed",
              true);
        }
        break;
      }
      case Key::kClear:
        text.clear();
        cursor_ = 0;
        selected_text_ = false;
        break;
      case Key::kBackspace:
        if (cursor_ > 0) text.erase(--cursor_, 1);
        selected_text_ = false;
        break;
      case Key::kDelete:
        // As an edit control does: the selected text goes.
        if (selected) {
          text.clear();
          cursor_ = 0;
        } else if (cursor_ < text.size()) {
          text.erase(cursor_, 1);
        }
        selected_text_ = false;
        break;
      case Key::kLeft:
        if (cursor_ > 0) --cursor_;
        selected_text_ = false;
        break;
      case Key::kRight:
        if (cursor_ < text.size()) ++cursor_;
        selected_text_ = false;
        break;
      case Key::kHome:
        cursor_ = 0;
        selected_text_ = false;
        break;
      case Key::kEnd:
        cursor_ = text.size();
        selected_text_ = false;
        break;
      case Key::kEscape:
        // Through set_text, so HasRatio goes back with the uploads.
        set_text(place, before_);
        editing_ = false;
        scroll_ = 0;
        return;
      case Key::kEnter:
      case Key::kTab:
      case Key::kUp:
      case Key::kDown:
      case Key::kF2:
      case Key::kSave:
      case Key::kF10:
      case Key::kQuit:
        // The text is already in board_. editing_ must be off before handle, which would otherwise
        // send the key back here without end.
        editing_ = false;
        scroll_ = 0;
        if (key.Type != Key::kEnter) handle(key);
        return;
      case Key::kF1: prompt_ = Prompt::kHelp; return;
      case Key::kF3: codes_ = (codes_ + 1) % static_cast<int>(std::size(kDisplayCodeSets)); return;
      case Key::kPageUp: preview_top_ -= preview_rows(); return;
      case Key::kPageDown: preview_top_ += preview_rows(); return;
      default: return;
    }
    // Skipped when just the cursor moved, as set_text also touches HasRatio and DownloadsUnframed.
    if (text != text_of(place)) set_text(place, text);
    fit_scroll(text.size());
  }

  Terminal& terminal_;
  OpenedBoard opened_;
  // The edited board; opened_.Contents stays as the file has it until a save.
  Board board_;
  std::map<FieldPlace, std::vector<FieldNote>> notes_;
  View view_ = View::kBoard;
  Prompt prompt_ = Prompt::kNone;
  int board_field_ = 0;
  int level_ = 0;
  int list_top_ = 0;
  int record_field_ = 0;
  bool editing_ = false;
  bool selected_text_ = false;  // the field's text is selected: typing replaces it
  // Set while a save was asked for on the way out.
  bool quit_after_save_ = false;
  ByteText before_;
  // Byte index into the field's text, from 0 to its length.
  std::size_t cursor_ = 0;
  std::size_t scroll_ = 0;
  int codes_ = 0;
  int preview_top_ = 1;
  // The height last drawn, which the paging keys use between draws.
  int rows_ = 25;
  std::string message_;
  bool message_error_ = false;
  bool done_ = false;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_shown_ = false;
};

}  // namespace

void run_setup(Terminal& terminal, OpenedBoard opened) {
  // Returns once the user has quit; saving happens inside run().
  Setup setup(terminal, std::move(opened));
  setup.run();
}
