#include "tools/dunlo/Command.h"

namespace kit::dunlo {

std::span<const Command> commands() {
  static const Command table[] = {
      {"info",
       "[path]",
       "print what a host sees: descriptor, ports, latency and every parameter",
       {"plugin-id", "sample-rate"},
       "Loads the module (default: the Dunlo.clap dunlo finds) as a host does and prints its\n"
       "descriptor, the extensions it answers, its ports, its latency once activated and every\n"
       "parameter with its key, range, default, flags and value texts.\n",
       {"dunlo info", "dunlo info ~/.clap/Dunlo.clap --sample-rate 44100"},
       false,
       runInfo},
      {"state",
       "[key=value ...]",
       "print the state the plug-in saves after --state, --preset and the values (sub=-6, "
       "hq=on); fit for --state",
       {"plugin", "plugin-id", "state", "preset"},
       "Loads --state FILE, then --preset NAME (a factory or user preset, in any letter case, or\n"
       "a preset file), then each key=value (a plain number or a value text such as \"120 Hz\" or\n"
       "\"on\"), and prints the state text the plug-in then saves.\n",
       {"dunlo state --preset \"Phone Rescue\" hq=on sub=-6 > mine.txt",
        "dunlo state \"small speaker=on\" \"frequency=80 Hz\""},
       true,
       runState},
      {"presets",
       "",
       "list the preset folder, the factory presets by category and the user presets "
       "(favourites starred)",
       {},
       "Prints the user preset folder, the factory presets by category, the user presets found in\n"
       "the folder (favourites starred) and the files there that cannot be offered, with the reason.\n",
       {"dunlo presets", "KIT_PRESETS=~/my-presets dunlo presets"},
       false,
       runPresets},
#ifdef KIT_DUNLO_RENDER
      {"render",
       "IN OUT | IN... --out-dir DIR | --demo OUT",
       "process audio files through the plug-in as a host would (WAV, FLAC, AIFF, MP3, Ogg, ...)",
       {"plugin", "plugin-id", "set", "block", "float", "bits", "quality", "strict", "demo", "state",
        "preset", "out-dir", "jobs", "plot", "plot-size"},
       "Runs audio files through the plug-in exactly as a host would and writes OUT in the file\n"
       "type its extension names: .wav, .flac, .aiff, .mp3, .ogg (Vorbis), .opus and the other\n"
       "types libsndfile writes. PCM files keep the input's sample format unless --float or\n"
       "--bits asks otherwise; .mp3, .ogg and .opus are encoded at --quality. Each file prints one\n"
       "line: length, peaks, energy added, clipped samples, the phone band and the settings used.\n"
       "IN... --out-dir DIR renders many files into DIR under their own names; --demo OUT renders a\n"
       "built-in bass line, writing it beside OUT with \"-dry\" before the extension.\n",
       {"dunlo render bass.wav bass-loud.wav --set \"frequency=120 Hz\" --set \"amount=70 %\"",
        "dunlo render mix.mp3 mix-phone.mp3 --preset \"phone rescue\" --quality 8",
        "dunlo render take1.wav take2.flac --out-dir rendered --plot pictures --strict",
        "dunlo render --demo ~/Music/Dunlo/dunlo-demo.wav"},
       true,
       runRender},
#endif
  };
  return table;
}

}  // namespace kit::dunlo
