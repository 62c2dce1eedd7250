#pragma once
// kit::Plugin is the CLAP plug-in instance. It owns the parameter values, the editor's
// event queue, the processing frame and the editor window, and forwards everything
// product-specific to the virtual operations below, which a product overrides.
//
// Threads: the host's main thread runs the lifecycle, parameter queries, state, the GUI
// and the whole editor; the audio thread runs process, reset, start/stop_processing and,
// while active, the params flush. Only the parameter values (Param.h) and paramQueue
// (ParamQueue.h) cross between them.
#include <clap/clap.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/glyph/GlyphCommand.h"
#include "kit/param/Param.h"
#include "kit/plugin/ParamQueue.h"
#include "kit/plugin/PortBridge.h"
#include "kit/plugin/PortLayout.h"
#include "kit/plugin/ProcessBlock.h"
#include "kit/plugin/Theme.h"
#include "kit/state/FactoryPreset.h"
#include "kit/state/History.h"
#include "kit/state/PresetLibrary.h"

namespace kit {

class Editor;
namespace ui {
class View;
}  // namespace ui

// Defined by the state text (kit/state) and the editor (kit/ui).
struct StateNumber;
struct StateString;
class LiveValueSource;

enum class PluginKind : uint32_t { effect = 0, noteEffect = 1, instrument = 2 };

// Editor size in logical pixels (editor units at zoom 1).
struct EditorSize {
  float width = 0.0f;
  float height = 0.0f;
};

// The notes of one process call, sorted by time (stable). Fixed size: no allocation.
struct NoteBuffer {
  static constexpr uint64_t capacity = 1024;
  Note slots[capacity];
  uint64_t count = 0;
  uint64_t readPos = 0;
  uint64_t droppedNotes = 0;  // cumulative; notes that found the buffer full
};

class Plugin {
public:
  Plugin(const clap_host* hostRecord, const clap_plugin_descriptor* descriptor, std::span<const Param> table);
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // ================= virtual operations, in slot order =================
  // 0. Closes the editor, then releases the framework's members.
  virtual ~Plugin();
  // 1. Main thread, at every activation: set up the DSP for this rate (Hz).
  virtual void prepare(double rate) = 0;
  // 2. Audio thread: clear all DSP state.
  virtual void reset() {}
  // 3. Audio thread, once per sub-block of a process call.
  virtual void process(const ProcessBlock& block) = 0;
  // 4. Logical pixels.
  virtual EditorSize defaultEditorSize() const = 0;
  // 5. Main thread: adds the product's widgets to a freshly reset view.
  virtual void buildView(ui::View& view) = 0;
  // 6.
  virtual bool resizable() const { return false; }
  // 7. Logical pixels.
  virtual EditorSize minEditorSize() const { return defaultEditorSize(); }
  // 8. Samples, from the live parameter values; reported to the host at activation.
  virtual uint32_t latency() const { return 0; }
  // 9. Polled by the editor every tick; a change rebuilds the widgets.
  virtual int32_t viewRevision() const { return 0; }
  // 10, 11. Product number entries of the state text.
  virtual void saveExtraNumbers(std::vector<StateNumber>& numbers) const;
  virtual void loadExtraNumbers(const std::vector<StateNumber>& numbers);
  // 12. Longer text for the editor's help; defaults to the descriptor's description.
  virtual std::string_view description() const;
  // 13.
  virtual bool hasSidechain() const { return false; }
  // 14. Extra per-parameter indicators for knobs; null when the product has none.
  virtual LiveValueSource* liveValues() { return nullptr; }
  // 15, 16. Product text entries of the state text.
  virtual void saveExtraStrings(std::vector<StateString>& strings) const;
  virtual void loadExtraStrings(const std::vector<StateString>& strings);
  // 17.
  virtual std::span<const FactoryPreset> factoryPresets() const { return {}; }
  // 18 to 20. Dice and Mutate.
  virtual bool canRandomize() const { return false; }
  virtual void onDice(uint32_t seed) { (void)seed; }
  virtual void onMutate(uint32_t seed) { (void)seed; }
  // 21. The record used for value text and text entry.
  virtual Param displayParam(const Param& param) const { return param; }
  // 22. Whether the DSP can run at this rate (Hz); activate refuses the others. Any
  // positive finite rate by default.
  virtual bool acceptsSampleRate(double rate) const;
  // 23. Any thread: samples from the first silent input sample until the output is exact
  // zeros, latency included; infiniteTail: never. A finite tail lets an effect sleep on
  // silence ("clap.tail", CLAP_PROCESS_SLEEP).
  static constexpr uint32_t infiniteTail = 0xFFFFFFFFu;
  virtual uint32_t tail() const { return infiniteTail; }

  // ================= parameters (Param.h) =================
  // Any thread. 0.0 for an unknown id.
  double paramValue(uint32_t id) const;
  // Any thread. Unknown id or NaN: false, nothing changes; else stores clampValue(x).
  bool set(uint32_t id, double x);
  // Main thread: display text of x through displayParam.
  std::string valueText(const Param& param, double x) const;
  // Main thread, editor operations: they store the value and queue events for the host.
  void beginGesture(uint32_t id);
  void setParam(uint32_t id, double x);
  void endGesture(uint32_t id);
  bool setParamFromText(uint32_t id, std::string_view text);
  // Main thread: text to a plain value as the host's text_to_value reads it.
  bool parseParamText(const Param& param, std::string_view text, double& out) const;

  // ================= editor (PluginGui.cpp) =================
  // Main thread. zoom clamped to 0.5..3.0; an open window rescales and asks the host.
  void setZoom(double z);
  // Main thread, native pixels; the window takes the size only when the host agrees.
  void requestEditorSize(uint32_t width, uint32_t height);
  // Main thread: unregisters the editor's timer and deletes the window (gui destroy).
  void closeEditor();

  // ================= settings history, state and presets, main thread =================
  // Change brackets: the outermost pair that changed the setting records one undo step.
  void beginChange();
  void endChange();
  void endAllChanges();
  void undo();
  void redo();
  void switchAB();
  void copyToOther();
  // The current setting; `base` (default: the newest undo step) lends equal text values.
  Snapshot takeSnapshot(const Snapshot* base = nullptr) const;
  // Makes `snapshot` the setting; `current` is the one it replaces. Opens no change and
  // sends no parameter event: the host is asked to rescan the values.
  void applySnapshot(const Snapshot& snapshot, const Snapshot& current);
  // Dice and Mutate: one undo step each, a fresh seed for the product's hook.
  void dice();
  void mutate();

  // The full state text for the host, and taking one back (false: nothing changed).
  std::string saveState() const;
  bool loadState(std::string_view text);
  // Zoom, editor size, stage levels and preset name from a loaded text.
  void applyExtraState(const std::vector<StateNumber>& numbers, const std::vector<StateString>& strings);

  // The host's own state load: as loadState, but tells the host of no change.
  bool loadStateFromHost(std::string_view text);

  // Main thread. Lives for one call of the host into the plug-in that the host may be in
  // the middle of (its state load, a preset load, activate): a rescan asked for meanwhile
  // is held, combined with any other, and asked for once when the outermost scope ends,
  // after the plug-in finished the host's request, never from half-way through it.
  class HostCall {
  public:
    explicit HostCall(Plugin& plugin) : plugin_(plugin) { ++plugin_.hostCalls; }
    ~HostCall();
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

  private:
    Plugin& plugin_;
  };
  // Main thread: the host's params rescan with these flags, now or at the end of the
  // outermost HostCall.
  void rescanParams(uint32_t flags);

  // Main thread. Lives for one change of the saved state that the host sees no parameter
  // event for (zoom, editor size, presets, undo and redo, A/B): when the state text differs
  // at the end of the outermost one, the host's "clap.state" mark_dirty is called once.
  // Nothing is marked while the host loads a state.
  class SavedStateChange {
  public:
    explicit SavedStateChange(Plugin& plugin);
    ~SavedStateChange();
    SavedStateChange(const SavedStateChange&) = delete;
    SavedStateChange& operator=(const SavedStateChange&) = delete;

  private:
    Plugin& plugin_;
    bool outermost_;
    std::optional<std::string> before_;  // none: could not be taken, counts as changed
  };

  // Presets: factory presets first, then the user's files (kit/state/PresetLibrary.h).
  std::string presetText() const;
  // Refuses (false, nothing written) a name that is a factory preset's once made safe.
  bool savePreset(std::string_view name);
  bool namesFactoryPreset(std::string_view name) const;
  bool loadPreset(std::string_view name);
  // A preset file by its path, as loadPreset loads one: a "<stem>.txt" state text, named
  // by its stem; nothing is saved into the preset folder. False: nothing changed.
  bool loadPresetFile(const std::filesystem::path& path);
  std::vector<std::string> presetNames() const;
  std::vector<PresetEntry> presetEntries() const;

  // ================= CLAP =================
  const clap_plugin* clapPlugin() const { return &clap_; }
  // The instance behind a CLAP record; null for a record that is not one of ours.
  static Plugin* from(const clap_plugin* plugin);
  // Host extension id, or null when the host (or its lookup) is missing.
  const void* hostExtension(const char* id) const;

  // ================= members, in declaration order =================
private:
  clap_plugin clap_{};  // plugin_data points back here; the host holds its address
public:
  const clap_host* host = nullptr;  // looked up at every use, never cached
  ParamSet params;
  ParamQueue paramQueue;
  Editor* window = nullptr;  // owned (Editor.h); null while no editor is open
  // Editor settings kept in the saved state.
  double zoom = 1.0;
  EditorSize editorSize{};  // 0 x 0: never set
  float glow = 0.5f;
  float trails = 0.2f;
  bool frozen = false;  // the stage's Freeze: never saved, kept while the plug-in lives
  // Preset library and settings history (kit/state), main thread only.
  PresetLibrary library;
  std::string presetName;
  History history;       // of the A/B slot that plays
  History otherHistory;  // of the other slot
  std::optional<Snapshot> otherSetting;
  bool playingB = false;
  std::optional<Snapshot> pendingChange;  // the setting when the outermost change began
  uint32_t changeDepth = 0;
  const Theme* theme = nullptr;
  std::span<const glyph::Command> icon;
  uint32_t timerId = 0xFFFFFFFF;  // host timer driving the editor; none registered
  double sampleRate = 48000.0;    // Hz, of the last activation
  uint32_t reportedLatency = 0;   // samples, reported at the last activation
  bool restartRequested = false;  // set by the audio thread, cleared by activate
  PluginKind kind = PluginKind::effect;
  NoteBuffer notes;
  // Main ports: the layout the host chose (main thread, inactive only; effects offer all
  // three) and the audio thread's bridge to stereo float.
  PortLayout portLayout = PortLayout::stereo;
  PortBridge portBridge;
  bool active = false;             // between activate and deactivate
  uint64_t silentFrames = 0;       // audio thread: silent input frames in a row
  bool sleeping = false;           // audio thread: past the tail on silence, product reset
  uint32_t hostCalls = 0;          // open HostCall scopes (main thread)
  uint32_t pendingRescan = 0;      // CLAP_PARAM_RESCAN_* flags held until the outermost one ends
  uint32_t savedStateChanges = 0;  // open SavedStateChange scopes
  bool loadingHostState = false;   // inside the host's state load

private:
  // CLAP callbacks and extension records, one file per concern.
  static const clap_plugin& pluginCallbacks();                  // Plugin.cpp
  static const clap_plugin_params& paramsExtension();           // PluginParams.cpp
  static const clap_plugin_audio_ports& audioPortsExtension();  // PluginPorts.cpp
  static const clap_plugin_note_ports& notePortsExtension();
  static const clap_plugin_latency& latencyExtension();
  static const clap_plugin_render& renderExtension();
  static const void* guiExtension();  // PluginGui.cpp
  static const void* timerExtension();
  static const void* stateExtension();  // StateExtension.cpp
  const void* extension(const char* id) const;

  bool activate(double rate, uint32_t maxFrames);
  clap_process_status processFrame(const clap_process* process);  // PluginProcess.cpp
  void requestRestartForLatency();
  bool selectPortLayout(PortLayout layout);  // PluginPorts.cpp
  static const clap_plugin_audio_ports_config& audioPortsConfigExtension();
  static const clap_plugin_audio_ports_config_info& audioPortsConfigInfoExtension();
  static const clap_plugin_configurable_audio_ports& configurableAudioPortsExtension();
  static const clap_plugin_tail& tailExtension();
  void paramsFlush(const clap_input_events* in, const clap_output_events* out);
  // A core parameter value or modulation event (PluginParams.cpp); others are ignored.
  void applyParamEvent(const clap_event_header* header);
  void drainQueue(const clap_output_events* out);
  void requestFlush() const;
  void rescanValues();        // PluginState.cpp
  void markDirty() const;     // SavedStateChange.cpp
  void randomize(bool dice);  // PluginHistory.cpp
  bool applyPresetText(std::string_view text, std::string_view name);
  static const clap_plugin_preset_load& presetLoadExtension();  // PresetLoadExtension.cpp
};

}  // namespace kit
