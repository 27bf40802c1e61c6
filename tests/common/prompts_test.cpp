// Save dialogs: the extension a name without one gets from the chosen filter, so that the
// program's own open dialogs (which filter by extension) find the file again.
#include "common/prompts.h"

#include <gtest/gtest.h>

namespace tarven {
namespace {

TEST(SaveDialog, ANameWithoutExtensionGetsTheChosenFiltersOne) {
  const std::string paths = "Path file (*.Pth)|*.Pth|All files (*.*)|*.*";
  const std::string reports = "Observation files (*.obs)|*.obs|Text (*.txt; *.prn)|*.txt; *.prn|All files|*.*";
  const std::string events = "PRDEVENT file (PRDEVENT.*)|prdevent.*|All files (*.*)|*.*";
  struct {
    std::string filter;
    int index;
    std::string defaultSuffix, path, written;
  } cases[] = {
      {paths, 1, "", "/home/me/Irene", "/home/me/Irene.Pth"},
      {paths, 1, "", "/home/me/Irene.txt", "/home/me/Irene.txt"},  // an extension of its own stays
      {paths, 2, "", "/home/me/Irene", "/home/me/Irene"},          // "All files" names none
      {reports, 1, "", "C:\\obs\\2024-03-05", "C:\\obs\\2024-03-05.obs"},
      {reports, 2, "", "/r/a", "/r/a.txt"},  // of several patterns the first
      {reports, 3, "", "/r/a", "/r/a"},
      {events, 1, "", "/e/PRDEVENT", "/e/PRDEVENT"},  // "prdevent.*" names no extension
      {paths, 2, "bmp", "/p/picture", "/p/picture.bmp"},
      {paths, 9, "", "/p/x", "/p/x"},  // no such filter
      {paths, 1, "", "/p.d/x", "/p.d/x.Pth"},  // a point in a folder name is no extension
  };
  for (const auto& c : cases) {
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.filter = c.filter;
    request.defaultSuffix = c.defaultSuffix;
    EXPECT_EQ(WithChosenExtension(request, FileChoice{c.path, c.index}), c.written) << c.path << " " << c.index;
    // Open dialogs take the name as chosen.
    request.kind = FileRequest::Kind::Open;
    EXPECT_EQ(WithChosenExtension(request, FileChoice{c.path, c.index}), c.path);
  }
  EXPECT_EQ(FilterExtension(paths, 1), "Pth");
  EXPECT_EQ(FilterExtension("", 1), "");
  EXPECT_EQ(FilterExtension(paths, 0), "");
}

TEST(SaveDialog, ScriptedAnswersAreWrittenAsTheDialogWouldWriteThem) {
  ScriptedPrompts prompts;
  prompts.ChooseNext(FileChoice{"/tmp/table", 1});
  FileRequest request;
  request.kind = FileRequest::Kind::Save;
  request.filter = "Path file (*.Pth)|*.Pth|All files (*.*)|*.*";
  const auto choice = Prompts().ChooseFile(request);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->path, "/tmp/table.Pth");
}

}  // namespace
}  // namespace tarven
