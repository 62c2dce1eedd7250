// A dunlo built without the editor (DUNLO_EDITOR off) has none of its drawing code: the
// render still writes the audio and --plot fails with one line, as where GL is missing.
#include "tools/dunlo/SpectrumPicture.h"

namespace kit::dunlo {

bool picturesBuilt() { return false; }

PictureStatus writeSpectrumPicture(const SpectrumPicture&, const std::filesystem::path& path,
                                   std::string& error) {
  error = "cannot draw " + path.string() + ": this dunlo was built without the editor's drawing code";
  return PictureStatus::noGl;
}

}  // namespace kit::dunlo
