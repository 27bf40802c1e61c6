#pragma once
// "Time base offsets for each site": the time-base offsets of the chords, as text.
#include <QWidget>

class QPlainTextEdit;

namespace tarven {

class frmRecordTimeOffsets : public QWidget {
  Q_OBJECT
 public:
  explicit frmRecordTimeOffsets(QWidget* parent = nullptr);
  QPlainTextEdit* txtTimeOffset;
};

}  // namespace tarven
