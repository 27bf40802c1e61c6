#pragma once
// Pictures the window tests keep for a person to look at: in renders/ of the build folder,
// and in docs/images/ of the sources too when TARVEN_UPDATE_DOCS is set.
#include <QImage>
#include <QtTest>
#include <filesystem>
#include <string>

namespace tarven::testing {

// renders/ of the build folder, made when missing.
inline std::filesystem::path RenderFolder() {
  auto p = std::filesystem::path(TARVEN_BIN_DIR).parent_path() / "renders";
  std::filesystem::create_directories(p);
  return p;
}

inline void KeepPicture(const QImage& image, const std::string& name) {
  QVERIFY(!image.isNull());
  QVERIFY(image.save(QString::fromStdString((RenderFolder() / name).string())));
  if (qEnvironmentVariableIsSet("TARVEN_UPDATE_DOCS")) {
    const auto docs = std::filesystem::path(TARVEN_SAMPLE_DATA).parent_path() / "docs" / "images";
    std::filesystem::create_directories(docs);
    QVERIFY(image.save(QString::fromStdString((docs / name).string())));
  }
}

}  // namespace tarven::testing
