-- Run by tools/ardour-hq-session.sh through Ardour's headless Lua session tool (ardour7-lua).
-- DUNLO_STEP=save: a new session with one stereo track holding the Dunlo VST3 with HQ on,
-- saved. DUNLO_STEP=reopen: the same session opened again; checks the latency and values.
local step = os.getenv("DUNLO_STEP")
local dir = os.getenv("DUNLO_SESSION")
local name = "dunlo-hq"
local expected = { ["HQ"] = 1, ["Frequency"] = 123, ["Sub"] = -6, ["Mix"] = 80 }

ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no dummy back end")

-- The plug-in's parameter index for each label above.
local function indices(proc)
  local plugin = proc:to_insert():plugin(0)
  local out = {}
  for i = 0, plugin:parameter_count() - 1 do out[plugin:parameter_label(i)] = i end
  return out
end

local failed = false
local function report(proc)
  local latency = proc:signal_latency()
  print(string.format("latency %d", latency))
  if latency ~= 36 then failed = true end
  for label, index in pairs(indices(proc)) do
    local value = ARDOUR.LuaAPI.get_processor_param(proc, index)
    local want = expected[label]
    local mark = ""
    if want ~= nil and math.abs(value - want) > 1e-3 then
      mark = "  (want " .. want .. ")"
      failed = true
    end
    print(string.format("%-14s %g%s", label, value, mark))
  end
end

if step == "save" then
  assert(create_session(dir, name, 48000), "cannot create the session")
  local tracks = Session:new_audio_track(2, 2, nil, 1, "Bass", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true)
  local track = tracks:front()
  local proc = ARDOUR.LuaAPI.new_plugin(Session, "Dunlo", ARDOUR.PluginType.VST3, "")
  assert(not proc:isnil(), "Ardour does not know Dunlo: was it scanned?")
  assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "cannot add the plug-in")
  local index = indices(proc)
  for label, value in pairs(expected) do
    assert(ARDOUR.LuaAPI.set_processor_param(proc, index[label], value), "cannot set " .. label)
  end
  -- The values reach the plug-in in Ardour's next process cycles; reading them back
  -- on this thread is where the plug-in can tell Ardour that its latency changed.
  sleep(1)
  for _, i in pairs(index) do ARDOUR.LuaAPI.get_processor_param(proc, i) end
  print("saved with:")
  report(proc)
  Session:save_state("", false, false, false, false, false)
  -- Drop every reference before the session goes, or Lua reads freed memory.
  proc, track, tracks, index = nil, nil, nil, nil
  collectgarbage()
  close_session()
elseif step == "reopen" then
  assert(load_session(dir, name), "cannot open the session")
  local route = Session:route_by_name("Bass")
  assert(not route:isnil(), "no track")
  local proc = route:nth_plugin(0)
  assert(not proc:isnil(), "no plug-in on the track")
  print("reopened:")
  report(proc)
  proc, route = nil, nil
  collectgarbage()
  close_session()
else
  error("DUNLO_STEP must be save or reopen")
end

if failed then
  print("FAILED")
  os.exit(1)
end
print("OK")
