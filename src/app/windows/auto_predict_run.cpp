/*
 * Runs the unattended prediction with its pictures drawn offscreen. Each picture is drawn on a
 * black 1200 x 876 image through a twip-scaled canvas and returned as BMP bytes, and
 * RunAutoPredictUnattended hands these pictures to AutoPredict and sends each stage line to
 * standard error.
 */
#include "app/windows/auto_predict_run.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <iostream>

#include "common/scaled_canvas.h"
#include "common/windows/qpainter_canvas.h"

namespace tarven {

bool BitmapPictures::Draw(const std::function<void(Canvas&)>& draw, std::string& bitmap, std::string& error) {
  constexpr double kDpi = 96;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  if (image.isNull()) {
    error = "no memory for a picture of " + std::to_string(kWidth) + " x " + std::to_string(kHeight) + " pixels";
    return false;
  }
  // 96 dots per inch over 0.0254 m per inch is 3779.5 dots per metre, stored rounded as 3780 on
  // both axes.
  image.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
  image.fill(Qt::black);
  {
    // The QPainter ends with this block, so all drawing is finished before the image is encoded.
    QPainter painter(&image);
    QPainterCanvas inner(painter, image.width(), image.height());
    // The scale 96/1440 turns twips into pixels: 1440 twips make 96 pixels, so one pixel is 15
    // twips.
    ScaledCanvas twips(inner, kDpi / 1440, 1);
    draw(twips);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP")) {
    error = "the picture cannot be encoded as a bitmap";
    return false;
  }
  bitmap.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

bool RunAutoPredictUnattended() {
  BitmapPictures pictures;
  const AutoPredictResult r = AutoPredict(pictures, [](const std::string& line) {
    std::cerr << "[auto] " << line << std::endl;
  });
  return r.ok;
}

}  // namespace tarven
