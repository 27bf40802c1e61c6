// The one-off star editor's round trip: every line of SpecialForAsteroids.dat that the
// reader takes is shown in the editor's boxes, passes their checks, and Replace and Save
// write it back with the same star: the same identifier, place, motions, parallax and
// magnitudes (the same text where the editor's forms allow).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/text.h"
#include "elements/one_off.h"
#include "support.h"

using namespace tarven;

namespace {

void Require(bool ok, const char* what, std::string_view line) {
  if (ok) return;
  std::fprintf(stderr, "one-off round trip: %s\nline: [%.*s]\n", what, static_cast<int>(line.size()), line.data());
  std::abort();
}

bool SameStar(const OneOffStar& a, const OneOffStar& b) {
  return a.ID == b.ID && a.RA == b.RA && a.Dec == b.Dec && a.PMRA == b.PMRA && a.PMDec == b.PMDec &&
         a.Parallax == b.Parallax && a.Mv == b.Mv && a.Mp == b.Mp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshProgramFolder();
  const fs::path path = fuzz::WriteProgramFile(kOneOffFile, fuzz::Text(data, size));
  std::vector<std::string> lines = LoadOneOffList(path);
  if (lines.size() > 200) lines.resize(200);
  std::vector<std::string> replaced;
  for (const std::string& line : lines) {
    if (!OneOffLineProblem(line, path, 1).empty()) continue;
    // The editor: the line in its boxes, then Replace.
    const OneOffBoxes boxes = DecodeOneOffLine(line);
    Require(ValidateOneOffBoxes(boxes), "the boxes of a sound line are refused as invalid", line);
    Require(!OneOffBoxesProblem(boxes), "the boxes of a sound line are refused by their check", line);
    const std::string written = EncodeOneOffLine(boxes);
    Require(written.size() == kOneOffLineLength, "the written line is not 80 columns", line);
    Require(OneOffLineProblem(written, path, 1).empty(), "the reader refuses the written line", line);
    Require(SameStar(DecodeOneOffStar(written), DecodeOneOffStar(line)), "the written line holds another star", line);
    Require(EncodeOneOffLine(DecodeOneOffLine(written)) == written, "a second Replace changes the line", line);
    replaced.push_back(written);
  }
  // Save, and the list read back: the same lines. (A first line whose identifier begins
  // with the bytes of a UTF-8 byte-order mark, Latin-1 "\xEF\xBB\xBF", is read as the mark.)
  if (!replaced.empty() && replaced.front().rfind(kByteOrderMark, 0) != 0 && SaveOneOffList(path, replaced)) {
    std::vector<std::string> read = LoadOneOffList(path), sorted;
    for (const std::string& l : replaced)
      sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(OneOffInsertPosition(sorted, l)), l);
    Require(read == sorted, "the saved list reads back as other lines", replaced.front());
  }
  return 0;
}
