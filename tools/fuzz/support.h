#pragma once
// What the fuzz harnesses share: the program folder each input is written into, the
// input cut into several files, quiet prompts, a canvas that draws nothing, and the
// sample files of the source tree that some harnesses read beside the fuzzed one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/canvas.h"
#include "common/files.h"
#include "common/prompts.h"
#include "display/current_event.h"
#include "display/event_reader.h"

namespace tarven::fuzz {

// An input that stands for several files holds them one after the other, separated by
// this line (tools/fuzz/readers.dict gives it to the fuzzer, the seeds hold it).
inline constexpr std::string_view kPartMarker = "\n@@next-file@@\n";

// The input as text, and cut at the markers into at most `most` parts (the last part
// keeps any further markers); missing parts are absent from the result.
std::string_view Text(const uint8_t* data, size_t size);
std::vector<std::string_view> Parts(const uint8_t* data, size_t size, size_t most);

// A new, empty program folder for one input (with its asteroid, starcats, planets and
// maps folders), made the program folder; the folder of the previous input is removed,
// so nothing a reader keeps per folder carries over. Under $TARVEN_FUZZ_TMP, else
// /dev/shm when it exists, else the system's temporary folder.
const fs::path& FreshProgramFolder();
// Writes `bytes` as the file `relative` ("\asteroid\Asteroid.dat") of the program folder.
fs::path WriteProgramFile(std::string_view relative, std::string_view bytes);
// Links (or copies) a file of the source tree (relative to it, "data/starcats/Tycho2.dat")
// into the program folder as `relative`.
fs::path LinkSourceFile(std::string_view source, std::string_view relative);

// The bytes of a file of the source tree, read once; empty when it is missing.
const std::string& SourceFile(std::string_view relative);

// Answers every prompt with its default, silently; a file dialog answers `nextFile` when
// set (once), else it is cancelled. Installed by FreshProgramFolder.
class QuietPrompts : public UserPrompts {
 public:
  void Message(std::string_view, std::string_view, Icon) override {}
  Answer Question(std::string_view, std::string_view, Icon, Buttons, Answer defaultAnswer) override {
    return defaultAnswer;
  }
  std::optional<FileChoice> ChooseFile(const FileRequest&) override;
  std::optional<std::string> InputText(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  bool ChoosePrinter(std::string_view) override { return false; }
  std::optional<std::string> nextFile;
};
QuietPrompts& Quiet();

// A canvas of the plot window's size in twips that draws nothing (text measured as the
// program's fixed-width font would be).
class NullCanvas : public Canvas {
 public:
  double Width() const override { return 9000; }
  double Height() const override { return 9000; }
  void Clear(Colour) override {}
  void SetPen(Colour, double, LineStyle) override {}
  void Line(double, double, double, double) override {}
  void Rectangle(double, double, double, double, bool, Colour) override {}
  void Circle(double, double, double, bool, Colour) override {}
  void Ellipse(double, double, double, double, bool, Colour) override {}
  void Point(double, double) override {}
  void SetFont(const Font&) override {}
  void Text(double, double, std::string_view) override {}
  double TextWidth(std::string_view text) const override { return 110.0 * static_cast<double>(text.size()); }
  double TextHeight(std::string_view) const override { return 200; }
};

// The input written as the event file \asteroid\events.dat of a fresh program folder and
// opened into `file` as the display opens an event file; false when it does not open.
bool OpenFuzzedEventFile(const uint8_t* data, size_t size, EventFile& file);

// `text` written as Observations.dat of the program folder (its path returned), and in
// `index` the index the re-index builds from it, as the index file holds it.
fs::path WriteHistoricalFile(std::string_view text, std::string& index);

// Event `n` (from 1) of the sample event file tests/data/display/sample_events.dat, read
// as the display reads it (with its track), for the harnesses whose file is read against
// an event. Read once.
const CurrentEvent& SampleEvent(int n);

}  // namespace tarven::fuzz
