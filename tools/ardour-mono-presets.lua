-- Run by tools/ardour-mono-presets.sh through Ardour's headless Lua session tool
-- (ardour7-lua): a mono and a stereo track, each with the Dunlo VST3. Prints how Ardour
-- wires the plug-in on each, checks that its preset menu lists the factory presets and
-- that choosing one loads it without Ardour waiting on itself.
local dir = os.getenv("DUNLO_SESSION")
local failed = false
ARDOUR.config():set_hide_dummy_backend(false)
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no dummy back end")
assert(create_session(dir, "dunlo-mono", 48000), "cannot create the session")

for _, channels in ipairs({1, 2}) do
  local tracks = Session:new_audio_track(channels, channels, nil, 1, "Bass " .. channels,
                                         ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  local track = tracks:front()
  local proc = ARDOUR.LuaAPI.new_plugin(Session, "Dunlo", ARDOUR.PluginType.VST3, "")
  assert(not proc:isnil(), "Ardour does not know Dunlo: was it scanned?")
  assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "cannot add the plug-in")
  local insert = proc:to_insert()
  print(string.format("%d-channel track: the plug-in takes %d and gives %d channels", channels,
                      insert:input_streams():n_audio(), insert:output_streams():n_audio()))
  local plugin = insert:plugin(0)
  for _, label in ipairs({"808 Phone", "Upright", "Club And Phone"}) do
    local preset = plugin:preset_by_label(label)
    if preset and preset.uri ~= "" then
      print("  preset " .. label .. ": " .. preset.uri)
    else
      print("  preset " .. label .. ": missing")
      failed = true
    end
  end
  -- Ardour's program change calls setParamNormalized and holds a lock of its own until
  -- it returns; a restartComponent from in there never returns. The timeout catches it.
  local upright = plugin:preset_by_label("Upright")
  if upright and upright.uri ~= "" and not plugin:load_preset(upright) then
    print("  loading Upright failed")
    failed = true
  end
  proc, track, tracks, insert, plugin, upright = nil, nil, nil, nil, nil, nil
  collectgarbage()
end
close_session()
if failed then
  print("FAILED")
  os.exit(1)
end
print("OK")
