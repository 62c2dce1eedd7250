#include <cctype>
#include <cstdio>

#include "tools/dunlo/AudioFile.h"
#include "tools/dunlo/SpectrumPicture.h"

namespace kit::dunlo {

bool picturesBuilt() { return true; }

PictureStatus writeSpectrumPicture(const SpectrumPicture& picture, const std::filesystem::path& path,
                                   std::string& error) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".svg") return writePicturePng(picture, path, error);
  // SVG needs no GL.
  const std::string svg = pictureSvg(picture);
  TemporaryFile file(path);
  if (std::FILE* f = std::fopen(file.path().c_str(), "wb")) {
    const bool written = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
    if (std::fclose(f) == 0 && written && file.commit(error)) return PictureStatus::written;
  }
  if (error.empty()) error = "cannot write " + path.string();
  return PictureStatus::failed;
}

}  // namespace kit::dunlo
