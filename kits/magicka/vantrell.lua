-- vantrell for Magicka, run by the doors menu's item (COMMAND DOSCRIPT,
-- DATA vantrell): runs the door through its start script, then shows the
-- caller the colour file the door has just written in the node's directory
-- for the caller's level.
--
-- Fill in Magicka's BBS Path (bbs.ini, [paths]) and the start script's path.
local bbs = "/opt/magicka"
local start = "/opt/magicka/doors/vantrell/vantrell-start"

-- Magicka gives numbers as floats: 30.0 would name no file.
local node = string.format("%d", bbs_node())
local level = string.format("%d", bbs_user_security())
local directory = bbs .. "/node" .. node .. "/"
local name = level .. "SEC.CLR"

-- Every spelling of the name in upper and lower case letters: the exact
-- name, all lower case, all upper case, then the others in byte order.
local function spellings(text)
  local all = { "" }
  for c in text:gmatch(".") do
    local next_all = {}
    for _, head in ipairs(all) do
      next_all[#next_all + 1] = head .. c:lower()
      if c:upper() ~= c:lower() then next_all[#next_all + 1] = head .. c:upper() end
    end
    all = next_all
  end
  table.sort(all)
  local first = { text, text:lower(), text:upper() }
  local ordered, seen = {}, {}
  for _, list in ipairs({ first, all }) do
    for _, spelling in ipairs(list) do
      if not seen[spelling] then
        seen[spelling] = true
        ordered[#ordered + 1] = spelling
      end
    end
  end
  return ordered
end

-- A regular file that can be read: a directory opens, but gives an error.
local function is_file(path)
  local file = io.open(path, "rb")
  if not file then return false end
  local _, err = file:read(1)
  file:close()
  return err == nil
end

-- A file an earlier caller of this node left is never shown, in any letter
-- case: should the door fail, the caller sees its report and nothing else.
for _, spelling in ipairs(spellings(name)) do os.remove(directory .. spelling) end

-- The door starts on a line of its own, not after the menu's prompt and the
-- key that chose it: a failed run's report then reads as the door wrote it.
bbs_write_string("\r\n")
-- Intercept the door's input and output; its console is code page 437.
bbs_run_door(start, true, "CP437")

-- The file as the door finds it: the exact name, or else the same name in
-- another letter case (lower case first, then upper case).
local file = directory .. name
for _, spelling in ipairs(spellings(name)) do
  if is_file(directory .. spelling) then
    file = directory .. spelling
    break
  end
end

-- The file clears the screen itself.
bbs_display_ansi_pause(file)
bbs_write_string("\027[0m\r\nPress any key to continue...")
bbs_read_char()
