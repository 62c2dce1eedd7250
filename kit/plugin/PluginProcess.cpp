// The processing frame: everything between the host's process call and the product's
// process. Audio thread; no allocation, no lock, no wait.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/plugin/DenormalGuard.h"
#include "kit/plugin/Events.h"
#include "kit/plugin/Plugin.h"
#include "kit/plugin/PortBridge.h"

namespace kit {

namespace {

// The defaults are what the product sees when the host sends no transport: stopped at beat 0, 120
// BPM, 4/4.
struct Transport {
  bool playing = false;
  double tempo = 120.0;  // beats per minute
  double beat = 0.0;
  double barStart = 0.0;
  uint32_t timeSigNum = 4;
  uint32_t timeSigDen = 4;
  uint32_t time = 0;  // frame of the call the record applies from
};

// Each record starts from fresh defaults, so whatever it does not flag falls back to those and not
// to the previous record. The time is kept because later blocks count their beat position from it.
Transport readTransport(const clap_event_transport& record, uint32_t time) {
  Transport t;
  t.time = time;
  // The tempo is multiplied into the beat position, so a NaN, infinite, zero or negative value is
  // turned down and 120 stays.
  if ((record.flags & CLAP_TRANSPORT_HAS_TEMPO) && std::isfinite(record.tempo) && record.tempo > 0.0)
    t.tempo = record.tempo;
  // Playing is taken over only together with a beat position. A host that plays without a beats
  // timeline is shown to the product as stopped.
  if (record.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) {
    t.playing = (record.flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    // Beat positions arrive as fixed-point integers scaled by CLAP_BEATTIME_FACTOR; dividing gives
    // beats with their fraction.
    t.beat = static_cast<double>(record.song_pos_beats) / static_cast<double>(CLAP_BEATTIME_FACTOR);
    t.barStart = static_cast<double>(record.bar_start) / static_cast<double>(CLAP_BEATTIME_FACTOR);
  }
  if ((record.flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) && record.tsig_num > 0 && record.tsig_denom > 0) {
    t.timeSigNum = record.tsig_num;
    t.timeSigDen = record.tsig_denom;
  }
  return t;
}

// Note and MIDI events never split a block.
bool isNoteOrMidi(const clap_event_header* header) {
  // Type numbers mean something only in the core event space, so the space is checked before the
  // switch.
  if (!isCore(header)) return false;
  switch (header->type) {
  case CLAP_EVENT_NOTE_ON:
  case CLAP_EVENT_NOTE_OFF:
  case CLAP_EVENT_NOTE_CHOKE:
  case CLAP_EVENT_NOTE_END:
  case CLAP_EVENT_NOTE_EXPRESSION:
  case CLAP_EVENT_MIDI:
  case CLAP_EVENT_MIDI_SYSEX:
  case CLAP_EVENT_MIDI2: return true;
  default: return false;
  }
}

// The note of a note-on, note-off or MIDI note event for port 0 (or any port), or false.
bool readNote(const clap_event_header* header, Note& note) {
  // The caller has already checked that the event is a core one; the type numbers are not valid
  // otherwise.
  if (header->type == CLAP_EVENT_NOTE_ON || header->type == CLAP_EVENT_NOTE_OFF) {
    const auto* event = eventAs<clap_event_note>(header);
    // A negative port index stands for any port and is let through; only ports above 0 are
    // refused.
    if (!event || event->port_index > 0) return false;
    note.on = header->type == CLAP_EVENT_NOTE_ON;
    note.key = event->key;
    note.channel = event->channel;
    // std::clamp would pass a NaN on unchanged, so it is turned into 0 first.
    note.velocity =
        std::isnan(event->velocity) ? 0.0f : static_cast<float>(std::clamp(event->velocity, 0.0, 1.0));
    note.noteId = event->note_id;
    return true;
  }
  if (header->type == CLAP_EVENT_MIDI) {
    const auto* event = eventAs<clap_event_midi>(header);
    if (!event || event->port_index != 0) return false;
    const uint8_t status = event->data[0];
    // The high four bits hold the message and the low four the channel: 0x93 is a note on for
    // channel 3, counted from 0. Other messages are not notes.
    if ((status >> 4) != 0x8 && (status >> 4) != 0x9) return false;
    const uint8_t velocity = event->data[2] & 0x7F;
    note.on = (status >> 4) == 0x9 && velocity > 0;  // note on at velocity 0 is a note off
    note.key = static_cast<int16_t>(event->data[1] & 0x7F);
    note.channel = static_cast<int16_t>(status & 0x0F);
    note.velocity = static_cast<float>(velocity) / 127.0f;
    // MIDI carries no note id, and -1 is CLAP's mark for none.
    note.noteId = -1;
    return true;
  }
  return false;
}

// Every note of the call, in list order, inserted by time after the notes of the same or
// an earlier time; notes that find the buffer full are counted as dropped.
void collectNotes(NoteBuffer& notes, const clap_input_events* in, uint32_t n, uint32_t total) {
  for (uint32_t i = 0; i < n; ++i) {
    const clap_event_header* header = eventAt(in, i);
    Note note;
    if (!header || !isCore(header) || !readNote(header, note)) continue;
    // A time beyond the call is pulled to its last frame, otherwise no block would pick the note
    // up: with 64 frames, time 64 becomes 63. A call without frames uses 0.
    note.time = total > 0 ? std::min(header->time, total - 1) : 0;
    // A full buffer keeps what it has, so the notes later in the list are lost even when their
    // time is earlier.
    if (notes.count == NoteBuffer::capacity) {
      ++notes.droppedNotes;
      continue;
    }
    uint64_t pos = notes.count++;
    // Strictly later notes move up one slot, so equal times keep list order: 10, 30 and then
    // another 10 gives 10, 10, 30 with the new note second. For a list already in order the loop
    // ends at once.
    while (pos > 0 && notes.slots[pos - 1].time > note.time) {
      notes.slots[pos] = notes.slots[pos - 1];
      --pos;
    }
    notes.slots[pos] = note;
  }
}

// Input copied to output port by port, channel by channel (float or 64-bit); missing
// input channels give silence.
void passThrough(const clap_process& process) {
  if (!process.audio_outputs) return;
  const uint32_t frames = process.frames_count;
  for (uint32_t i = 0; i < process.audio_outputs_count; ++i) {
    clap_audio_buffer& out = process.audio_outputs[i];
    const clap_audio_buffer* in =
        process.audio_inputs && i < process.audio_inputs_count ? &process.audio_inputs[i] : nullptr;
    for (uint32_t j = 0; j < out.channel_count; ++j) {
      const bool hasIn = in && j < in->channel_count;
      if (out.data32 && out.data32[j]) {
        float* dst = out.data32[j];
        // The sample format of the output is tried first and the other one is converted only when
        // that is absent. With neither, the channel is cleared.
        const float* src = hasIn && in->data32 ? in->data32[j] : nullptr;
        const double* src64 = hasIn && !src && in->data64 ? in->data64[j] : nullptr;
        // The host may process in place, and then the samples are already where they belong. The
        // copy below is a memmove because buffers may also overlap in part.
        if (src == dst) continue;
        if (src)
          std::memmove(dst, src, sizeof(float) * frames);
        else if (src64)
          for (uint32_t k = 0; k < frames; ++k) dst[k] = static_cast<float>(src64[k]);
        else
          std::memset(dst, 0, sizeof(float) * frames);
      } else if (out.data64 && out.data64[j]) {
        double* dst = out.data64[j];
        const double* src = hasIn && in->data64 ? in->data64[j] : nullptr;
        const float* src32 = hasIn && !src && in->data32 ? in->data32[j] : nullptr;
        if (src == dst) continue;
        if (src)
          std::memmove(dst, src, sizeof(double) * frames);
        else if (src32)
          for (uint32_t k = 0; k < frames; ++k) dst[k] = src32[k];
        else
          std::memset(dst, 0, sizeof(double) * frames);
      }
    }
    // No channel is claimed to be constant, since a mask left over from earlier would misdescribe
    // the new samples.
    out.constant_mask = 0;
  }
}

}  // namespace

// Queued editor events go out first, on every path with a valid call. Then the main ports are
// mapped to stereo float, a sleeping effect takes a short way out, and the remaining calls are cut
// into blocks at parameter and transport events. Without usable buffers the events still apply,
// but the input is passed through. The silence count at the end decides between continue, tail and
// sleep.
clap_process_status Plugin::processFrame(const clap_process* process) {
  DenormalGuard denormals;
  if (!process) return CLAP_PROCESS_CONTINUE;
  drainQueue(process->out_events);

  const clap_input_events* in = process->in_events;
  const uint32_t n = eventCount(in);
  const uint32_t total = process->frames_count;

  // The main ports as the product's stereo float channels: the host's own buffers when
  // they are that already, else the bridge's scratch (mono ports, 64-bit samples).
  clap_audio_buffer* outPort =
      process->audio_outputs && process->audio_outputs_count >= 1 ? &process->audio_outputs[0] : nullptr;
  const clap_audio_buffer* inPort =
      kind != PluginKind::instrument && process->audio_inputs && process->audio_inputs_count >= 1
          ? &process->audio_inputs[0]
          : nullptr;
  float* outputs[2] = {nullptr, nullptr};
  const float* inputs[2] = {nullptr, nullptr};
  // An instrument needs no input, so its null inPort must not count as missing.
  const bool haveInput = kind == PluginKind::instrument || inPort;
  bool bridged = false;
  bool usable = false;
  if (outPort && haveInput && PortBridge::direct(inPort, *outPort)) {
    outputs[0] = outPort->data32[0];
    outputs[1] = outPort->data32[1];
    if (inPort) {
      inputs[0] = inPort->data32[0];
      inputs[1] = inPort->data32[1];
    }
    // The bridge needs both ports and a call no longer than its scratch; otherwise usable stays
    // false and the audio passes through. An instrument has no inPort and is never bridged, in
    // line with its output port not offering 64-bit samples.
    usable = true;
  } else if (inPort && outPort && total <= portBridge.capacity() && PortBridge::bridgeable(*inPort) &&
             PortBridge::bridgeable(*outPort)) {
    bridged = true;
    portBridge.outputChannels(outputs);
    usable = portBridge.readInput(*inPort, total, inputs);
  }

  // Silence in past the product's tail: the product rests and the output is constant zero.
  const bool quiet = usable && kind == PluginKind::effect && inPort && silent(*inPort, total);
  // Any call that is not quiet starts the count again and wakes the product. Only effects can be
  // quiet, so other kinds never sleep.
  if (!quiet) {
    silentFrames = 0;
    sleeping = false;
  } else if (sleeping) {
    // Parameter events still apply during sleep, so the product wakes with current values. Their
    // times do not matter because no audio is made.
    for (uint32_t e = 0; e < n; ++e) {
      const clap_event_header* header = eventAt(in, e);
      if (header && isCore(header)) applyParamEvent(header);
    }
    requestRestartForLatency();
    writeSilence(*outPort, total);
    return CLAP_PROCESS_SLEEP;
  }

  // Notes never carry over from one call to the next; those not handed out are forgotten here.
  notes.count = 0;
  notes.readPos = 0;
  if (kind != PluginKind::effect) collectNotes(notes, in, n, total);

  // The blocks of an instrument use its output as their input, so it has to be zero before the
  // first one.
  if (kind == PluginKind::instrument && usable) {
    std::memset(outputs[0], 0, sizeof(float) * total);
    std::memset(outputs[1], 0, sizeof(float) * total);
  }

  const float* sidechain[2] = {nullptr, nullptr};
  if (kind != PluginKind::instrument && hasSidechain() && process->audio_inputs &&
      process->audio_inputs_count >= 2) {
    const clap_audio_buffer& port = process->audio_inputs[1];
    if (port.channel_count >= 1 && port.data32 && port.data32[0]) {
      sidechain[0] = port.data32[0];
      // A mono sidechain feeds both sides. Without usable float samples both pointers stay null,
      // which tells the product that there is no sidechain.
      sidechain[1] = port.channel_count > 1 && port.data32[1] ? port.data32[1] : port.data32[0];
    }
  }

  Transport transport;
  if (process->transport) transport = readTransport(*process->transport, 0);

  uint32_t frame = 0;
  uint32_t e = 0;
  // Each pass applies the events due at frame and runs one block up to the next later one. With
  // 256 frames and a parameter event at 100, the blocks are 0 to 100 and 100 to 256, and the new
  // value holds from the second.
  while (frame < total) {
    uint32_t end = total;
    for (; e < n; ++e) {
      const clap_event_header* header = eventAt(in, e);
      if (!header) continue;
      // A later event stays unread (e does not move) and is applied when its block starts. Notes
      // go on through the loop without splitting, as collectNotes has them already and
      // applyParamEvent ignores them.
      if (header->time > frame && !isNoteOrMidi(header)) {
        end = std::min(header->time, total);
        break;
      }
      if (!isCore(header)) continue;
      if (header->type == CLAP_EVENT_TRANSPORT) {
        if (const auto* event = eventAs<clap_event_transport>(header))
          transport = readTransport(*event, header->time);
      } else {
        applyParamEvent(header);
      }
    }

    if (usable) {
      ProcessBlock block;
      const float* source[2] = {kind == PluginKind::instrument ? outputs[0] : inputs[0],
                                kind == PluginKind::instrument ? outputs[1] : inputs[1]};
      for (int c = 0; c < 2; ++c) {
        block.in[c] = source[c] + frame;
        block.out[c] = outputs[c] + frame;
        block.sidechain[c] = sidechain[c] ? sidechain[c] + frame : nullptr;
      }
      block.frames = end - frame;
      block.playing = transport.playing;
      block.tempo = transport.tempo;
      // The record's beat holds at the record's frame and moves on from there while playing: at
      // 120 BPM and 48000 Hz, 24000 frames later is 24000 * 120 / (60 * 48000) = 1 beat further.
      // When stopped the position stands still.
      block.beat = transport.playing ? transport.beat + (static_cast<double>(frame) - transport.time) *
                                                            transport.tempo / (60.0 * sampleRate)
                                     : transport.beat;
      block.barStart = transport.barStart;
      block.timeSigNum = transport.timeSigNum;
      block.timeSigDen = transport.timeSigDen;
      block.notes = notes.slots + notes.readPos;
      uint64_t last = notes.readPos;
      // Hands out the notes before the block's end and makes their times relative to its start: a
      // note at 130 in the block from 100 gets 30. This relies on the order collectNotes keeps.
      // The min stops the unsigned subtraction from wrapping.
      while (last < notes.count && notes.slots[last].time < end) {
        notes.slots[last].time -= std::min(frame, notes.slots[last].time);
        ++last;
      }
      block.noteCount = last - notes.readPos;
      notes.readPos = last;
      // The argument named process hides the method, hence the explicit this.
      this->process(block);
    }
    frame = end;
  }

  // What remains lies at or past the end of the call, or is the whole list when there are no
  // frames. Parameter changes must not be lost; a transport record is skipped, since the next call
  // starts from its own.
  for (; e < n; ++e) {
    const clap_event_header* header = eventAt(in, e);
    if (header && isCore(header)) applyParamEvent(header);
  }

  requestRestartForLatency();

  if (!usable) {
    passThrough(*process);
    return CLAP_PROCESS_CONTINUE;
  }
  if (bridged)
    portBridge.writeOutput(*outPort, total);
  else
    outPort->constant_mask = 0;
  if (!quiet) return CLAP_PROCESS_CONTINUE;

  const bool outputSilent = silent(*outPort, total);
  if (outputSilent) writeSilence(*outPort, total);
  silentFrames += total;
  const uint32_t ringOut = tail();
  // Checked before the comparison below, so an endless tail neither sleeps nor reports a tail.
  if (ringOut == infiniteTail) return CLAP_PROCESS_CONTINUE;
  // Sleep needs both the full tail counted and a silent output. With a tail of 1000 and calls of
  // 512 frames, the first quiet call returns tail and the second, at 1024, may sleep.
  if (silentFrames < ringOut || !outputSilent) return CLAP_PROCESS_TAIL;
  // Whatever the states still hold is far below what reaches the output: start clean.
  reset();
  sleeping = true;
  return CLAP_PROCESS_SLEEP;
}

void Plugin::requestRestartForLatency() {
  // The flag is set before the host is asked, so a lasting difference causes one request and not
  // one per call, even when the host has no request_restart.
  if (latency() != reportedLatency && !restartRequested && host) {
    restartRequested = true;
    if (host->request_restart) host->request_restart(host);
  }
}

}  // namespace kit
