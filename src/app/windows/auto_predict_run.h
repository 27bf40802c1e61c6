#pragma once
// The unattended prediction run of the program: the pictures of the event plot drawn on
// an offscreen bitmap (no display is needed), the run's stages written to standard error.
#include <string>

#include "app/auto_predict.h"

namespace tarven {

// Pictures of width x height pixels at 96 dots per inch (15 twips a pixel), the shape of
// the plot window's picture, returned as bitmap (BMP) files.
class BitmapPictures : public PictureMaker {
 public:
  static constexpr int kWidth = 1200, kHeight = 876;
  bool Draw(const std::function<void(Canvas&)>& draw, std::string& bitmap, std::string& error) override;
};

// AutoPredict with bitmap pictures, each stage a line "[auto] ..." on standard error.
// True when every output was written.
bool RunAutoPredictUnattended();

}  // namespace tarven
