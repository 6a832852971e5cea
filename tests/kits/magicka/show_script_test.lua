-- Runs kits/magicka/vantrell.lua as Magicka's DOSCRIPT runs it, with
-- Magicka's Lua functions stubbed: the node and the level come as floats,
-- as Magicka's lua_pushnumber gives them.
--
--   lua5.3 show_script_test.lua SOURCE_DIR SCRATCH_DIR
local source, scratch = arg[1], arg[2]
local failed = false
local function check(ok, what)
  if not ok then
    io.stderr:write("show_script_test: " .. what .. "\n")
    failed = true
  end
end

-- The script with the board's paths filled in, as a sysop fills them in.
local script = assert(io.open(source .. "/kits/magicka/vantrell.lua")):read("a")
local bbs = scratch .. "/bbs"
local filled, count = script:gsub('local bbs = "/opt/magicka"', 'local bbs = "' .. bbs .. '"')
check(count == 1, "vantrell.lua has no line local bbs = \"/opt/magicka\"")
os.execute("mkdir -p '" .. bbs .. "/node2'")
local shown_path = bbs .. "/node2/50SEC.CLR"

-- One caller: `door` stands for what the door does while it runs.
local function call(door)
  local calls = {}
  local function log(...) calls[#calls + 1] = table.concat({...}, " ") end
  bbs_node = function() return 2.0 end
  bbs_user_security = function() return 50.0 end
  bbs_run_door = function(command, stdio, codepage)
    log("run", command, tostring(stdio), codepage)
    door()
  end
  bbs_display_ansi_pause = function(path)
    local file = io.open(path, "rb")
    log("show", path, file and file:read("a") or "<missing>")
    if file then file:close() end
  end
  bbs_write_string = function(text) log("write", text) end
  bbs_read_char = function() log("read") return "x" end
  assert(load(filled, "vantrell.lua"))()
  return calls
end

local function write(path, bytes)
  local file = assert(io.open(path, "wb"))
  file:write(bytes)
  file:close()
end

-- An earlier caller of node 2 at level 50 left his file.
write(shown_path, "the earlier caller's values")
local door_saw
local calls = call(function()
  door_saw = io.open(shown_path, "rb")
  write(shown_path, "this caller's values")
end)
check(door_saw == nil, "the earlier caller's file is still there while the door runs")
local expected = {
  "run /opt/magicka/doors/vantrell/vantrell-start true CP437",
  "show " .. shown_path .. " this caller's values",
  "write \027[0m\r\nPress any key to continue...",
  "read",
}
check(table.concat(calls, "\n") == table.concat(expected, "\n"),
      "the calls were\n" .. table.concat(calls, "\n") .. "\nnot\n" .. table.concat(expected, "\n"))

-- The door fails and writes nothing: the earlier caller's file is not shown.
write(shown_path, "the earlier caller's values")
calls = call(function() end)
check(calls[2] == "show " .. shown_path .. " <missing>",
      "after a failed door run the script showed: " .. tostring(calls[2]))

if failed then os.exit(1) end
print("show_script_test: vantrell.lua runs the door, then shows this node's file of the level")
