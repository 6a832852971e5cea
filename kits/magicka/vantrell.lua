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
local file = bbs .. "/node" .. node .. "/" .. level .. "SEC.CLR"

-- A file an earlier caller of this node left is never shown: should the
-- door fail, the caller sees its report and nothing else.
os.remove(file)

-- Intercept the door's input and output; its console is code page 437.
bbs_run_door(start, true, "CP437")

-- The file clears the screen itself.
bbs_display_ansi_pause(file)
bbs_write_string("\027[0m\r\nPress any key to continue...")
bbs_read_char()
