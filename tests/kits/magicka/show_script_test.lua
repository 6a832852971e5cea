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

local function read(path)
  local file = io.open(path, "rb")
  if not file then return nil end
  local bytes = file:read("a")
  file:close()
  return bytes
end

-- The names in node 2's directory.
local function names()
  local list = {}
  for line in io.popen("ls -A '" .. bbs .. "/node2'"):lines() do list[#list + 1] = line end
  table.sort(list)
  return list
end

-- The door's own rule for the file it writes: a file that is there under the
-- name in another letter case is replaced under that name.
local function door_writes(bytes)
  local target = "50SEC.CLR"
  for _, entry in ipairs(names()) do
    if entry:upper() == "50SEC.CLR" then target = entry end
  end
  write(bbs .. "/node2/" .. target, bytes)
end

-- What earlier runs left in node 2's directory, what the door does, and what
-- the caller must be shown.
local cases = {
  { what = "an earlier caller's file", left = { "50SEC.CLR" },
    door = function() door_writes("this caller's values") end, shown = "50SEC.CLR" },
  { what = "an earlier file in lower case", left = { "50sec.clr" },
    door = function() door_writes("this caller's values") end, shown = "50SEC.CLR" },
  { what = "earlier files in three letter cases", left = { "50SEC.CLR", "50sec.clr", "50Sec.Clr" },
    door = function() door_writes("this caller's values") end, shown = "50SEC.CLR" },
  { what = "a file the door writes in lower case", left = {},
    door = function() write(bbs .. "/node2/50sec.clr", "this caller's values") end, shown = "50sec.clr" },
  { what = "a failed run after earlier files in two letter cases", left = { "50SEC.CLR", "50sec.clr" },
    door = function() end, shown = nil },
}
for _, case in ipairs(cases) do
  os.execute("rm -rf '" .. bbs .. "/node2' && mkdir -p '" .. bbs .. "/node2'")
  write(bbs .. "/node2/door.sys", "the drop file")
  for _, left in ipairs(case.left) do write(bbs .. "/node2/" .. left, "the earlier caller's values") end
  local seen_by_door
  local calls = call(function()
    seen_by_door = table.concat(names(), " ")
    case.door()
  end)
  check(seen_by_door == "door.sys", case.what .. ": while the door ran node 2 held " .. seen_by_door)
  local expected = {
    "write \r\n",
    "run /opt/magicka/doors/vantrell/vantrell-start true CP437",
    case.shown and ("show " .. bbs .. "/node2/" .. case.shown .. " this caller's values")
               or ("show " .. shown_path .. " <missing>"),
    "write \027[0m\r\nPress any key to continue...",
    "read",
  }
  check(table.concat(calls, "\n") == table.concat(expected, "\n"),
        case.what .. ": the calls were\n" .. table.concat(calls, "\n") .. "\nnot\n" .. table.concat(expected, "\n"))
end

if failed then os.exit(1) end
print("show_script_test: vantrell.lua runs the door, then shows this node's file of the level")
