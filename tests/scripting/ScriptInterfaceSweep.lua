-- Calls every global function, constructor and member of the script
-- interface with nil and with values of the wrong kind, each call under
-- pcall. Run by ScriptInterfaceSweepTest.cpp with the name table, its
-- `member(class, name)` look-up, `samples` (class name -> an object of that
-- class) and `skipped` (names the sweep leaves out).
--
-- Returns two texts, one line per finding: the all-nil calls whose error
-- does not name what was called, and the classes with members but no object
-- to call them on.
local names, member, samples, skipped = ...

local unnamed = {}
local noSample = {}

-- Wrong values: each kind a script could pass by mistake.
local wrong = { false, 1, "Walk", {}, Degree(1), Vector3(1, 2, 3), samples.GameObject }
-- Right-looking values that let a call get past its first parameters.
local fillers = { 1, "Walk", samples.GameObject, samples.Vector3 }
local maxArguments = 6

-- With nil for every argument a call either runs or fails with an error
-- that names it (a constructor's error names the class or "__init").
local function checkAllNil(what, callNames, f, self, count)
  local list = {}
  local ok, err
  if self.given then
    ok, err = pcall(f, self.value, table.unpack(list, 1, count))
  else
    ok, err = pcall(f, table.unpack(list, 1, count))
  end
  if ok then return end
  local text = tostring(err)
  for _, name in ipairs(callNames) do
    if text:find(name, 1, true) then return end
  end
  unnamed[#unnamed + 1] = what .. " with " .. count .. " nil: " .. text:gsub("\n", " | ")
end

-- count arguments, the one at `position` is `value`, the others `filler`.
local function arguments(count, position, value, filler)
  local list = {}
  for i = 1, count do
    if i == position then list[i] = value else list[i] = filler end
  end
  return list
end

-- selves: how the first argument is given ({ given = false } for a global
-- or a constructor); the full sweep runs for those marked `full`.
local function sweep(what, callNames, f, selves)
  for _, self in ipairs(selves) do
    for count = 1, maxArguments do
      checkAllNil(what, callNames, f, self, count)
    end
    local function try(list, count)
      if self.given then
        pcall(f, self.value, table.unpack(list, 1, count))
      else
        pcall(f, table.unpack(list, 1, count))
      end
    end
    if self.full then
      for count = 0, maxArguments do
        for position = 1, math.max(count, 1) do
          for _, filler in ipairs(fillers) do
            for _, bad in ipairs(wrong) do
              try(arguments(count, position, bad, filler), count)
            end
            try(arguments(count, position, nil, filler), count)
          end
        end
      end
    end
  end
end

local bare = { { given = false, full = true } }

for _, name in ipairs(names.globals) do
  if not skipped[name] then
    sweep("global " .. name, { name }, _G[name], bare)
  end
end

for class, members in pairs(names.classes) do
  local c = _G[class]
  -- Classes without a constructor (the managers, the components, what the
  -- engine hands out) answer a call with Lua's own "attempt to call".
  local ok, constructor = pcall(function() return c.__init end)
  if type(c) == "userdata" and ok and constructor ~= nil and not skipped[class] then
    sweep("constructor " .. class, { class, "__init" }, c, bare)
  end
  local sample = samples[class]
  if #members > 0 and sample == nil and not skipped[class .. " sample"] then
    noSample[#noSample + 1] = class
  end
  for _, name in ipairs(members) do
    local f = member(c, name)
    local key = class .. "." .. name
    if f and not skipped[key] then
      -- On nil, on a number and on an object of another class, then on an
      -- object of the class itself.
      local selves = { { given = true, value = nil }, { given = true, value = 1 },
                       { given = true, value = Degree(2) } }
      if sample ~= nil then selves[#selves + 1] = { given = true, value = sample, full = true } end
      sweep("member " .. key, { name, skipped[key .. " alias of"] }, f, selves)
    end
  end
  if sample ~= nil then
    for _, bad in ipairs(wrong) do
      pcall(function() return sample + bad end)
      pcall(function() return sample - bad end)
      pcall(function() return sample * bad end)
      pcall(function() return bad * sample end)
    end
    pcall(tostring, sample)
  end
end

table.sort(unnamed)
table.sort(noSample)
return table.concat(unnamed, "\n"), table.concat(noSample, "\n")
