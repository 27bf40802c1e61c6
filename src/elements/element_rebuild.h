#pragma once
// The two rebuilds of the main element file "\asteroid\Asteroid.dat": from an ASTORB file
// (the published file of osculating orbits of minor planets, fixed-length text lines) and
// from the element files of the Institute of Applied Astronomy (ELEM01.TXT, ELEM02.TXT ...,
// three lines per object), with the list of objects always kept whatever their diameter
// ("\Asteroid\AsteroidsAlwaysRead.dat") and the file of diameters the IAA rebuild merges
// in ("\asteroid\diameters.dat").
//
// A rebuild keeps the numbered objects whose diameter reaches a minimum, and those on the
// always-read list. It checks its sources before it writes anything, builds the new file
// in memory (at most 32767 records), keeps the previous file as Asteroid.old and replaces
// Asteroid.dat through a temporary file and a rename: on every failure the previous
// Asteroid.dat is left as it was. The ASTORB file (about 380 MB) is read as a stream.
//
// Selection and fields (the 6-character number form of ASTORB; the 5-character form has
// every column after the number one to the left):
//   ASTORB  number 1-6, name 8-22, H 43-48, G 49-53, diameter 60-62, epoch year 107-110,
//           month 111-112, day 113-114, M 116-125, peri 127-136, node 138-147,
//           incl 148-157, e 159-168, a 170-182
//   IAA     line A: number in columns 1 .. c-2, name from c, H from c+19 or c+20, G from
//           c+25, epoch c+34 (year), c+39 (month), c+42 (day), c being the column of
//           "Name" in the sixth header line; line B: M 7-16, peri 17-26, node 27-36,
//           incl 37-46, e 47-56, a from 68
// A missing diameter is estimated from H as 10^(3.52 - 0.2 H) km.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "components/element_record.h"

namespace tarven {

inline constexpr const char* kAlwaysReadFile = "\\Asteroid\\AsteroidsAlwaysRead.dat";
inline constexpr const char* kDiametersFile = "\\asteroid\\Diameters.dat";
inline constexpr const char* kDiametersBackup = "\\asteroid\\diameters.old";
inline constexpr const char* kMainElementBackup = "\\asteroid\\Asteroid.old";

// Numbers the always-read list and diameters.dat hold (16-bit).
constexpr long kLargestListedNumber = 32767;

// ---- The always-read list --------------------------------------------------------------

// The list of the program folder: five-digit texts ("00433") in number order, items
// separated by line ends (CR LF, LF or CR) or commas, a UTF-8 byte-order mark skipped.
// Empty items and numbers of 0 or below are passed over; items that are not whole numbers
// ("abc", "12x") and numbers above 32767 are left out and named with their lines in one
// `message` (ListedLines).
std::vector<std::string> ReadAlwaysReadList(std::string* message = nullptr);
// Writes the entries one per line (CR LF) through a temporary file; an empty list leaves
// the file as it is (true).
bool WriteAlwaysReadList(const std::vector<std::string>& entries, std::string* error = nullptr);
// The entry for a typed number: its five digits ("433" gives "00433"); nullopt when the
// number is 0 or below (or nothing is typed), or above 32767 or not a whole number ("abc",
// "12x"; then with a message: such a text is never cut to another asteroid's number).
std::optional<std::string> AlwaysReadEntry(std::string_view typed, std::string* message = nullptr);
// The numbers of the entries.
std::set<long> AlwaysReadNumbers(const std::vector<std::string>& entries);

// ---- Shared rules ----------------------------------------------------------------------

// The largest minimum diameter a rebuild takes (16-bit), km.
constexpr long kLargestMinimumDiameter = 32767;

// 10^(3.52 - 0.2 H) rounded to a whole number (half to even). An estimate at or beyond the
// largest minimum diameter (H below about -5, which only a damaged field gives) is that
// largest minimum: the object reaches every minimum, and its field reads 999 as every
// estimate over 999 km does.
long EstimatedDiameter(double h);
// A diameter in the 3-character field: right-aligned, at least one digit; over 999 km it
// is written as 999.
std::string DiameterField(long km);
// The minimum diameter typed: rounded half to even; nullopt with the message "You must
// specify a diameter >0, and <900 km" when it is blank, 0 or below or beyond
// kLargestMinimumDiameter, and with the box named before it when the text is no number.
std::optional<int> MinimumDiameter(std::string_view text, std::string* message = nullptr);

// Progress of a long run: `done` of `total` steps; returning false aborts the run.
using RebuildProgress = std::function<bool(int64_t done, int64_t total)>;

struct RebuildResult {
  enum class Outcome { Written, Refused, Aborted };
  Outcome outcome = Outcome::Refused;
  int64_t written = 0;  // records (or diameters) written
  int64_t skipped = 0;  // diameters of objects numbered above 32767, left out
  std::string message;  // what happened, for the user
  bool ok() const { return outcome == Outcome::Written; }
};

// ---- ASTORB ----------------------------------------------------------------------------

// The form of an ASTORB file, measured from its first line. The rebuilds read the file line
// by line (LF or CR LF, the last line with or without its line end, a UTF-8 byte-order mark
// skipped), so a line of another length than the first still reads; one that ends before
// the columns read is cut short, and damage.
struct AstorbForm {
  size_t recordLength = 0;  // bytes of the first line with its line end
  size_t numberWidth = 6;   // 5 or 6
  size_t lineEnd = 1;       // 1 (LF) or 2 (CR LF)
  int64_t records = 0;      // lines in the file, reckoned from the first line's length
};

// Checks that `path` is an ASTORB file and measures its form from the first line end.
// nullopt with a message when it is missing ("ASTORB.DAT file not found"), or naming the
// file when it cannot be opened, is shorter than 1000 bytes, compressed, or not made of
// ASTORB lines.
std::optional<AstorbForm> CheckAstorbFile(const fs::path& path, std::string* message);

// The element record of one ASTORB line, and its diameter D for the selection (the
// field's value, or the estimate from H when the field is blank or 0).
ElementRecord AstorbElementRecord(std::string_view line, const AstorbForm& form, long* diameter = nullptr);
long AstorbDiameter(std::string_view line, const AstorbForm& form);

// Rebuilds Asteroid.dat from an ASTORB file. A numeric field the rebuild reads (the
// diameter and H of every object; every element of a kept one) is checked by the range of
// the record's field it fills: a damaged one is named with its line and the file is
// refused, Asteroid.dat unchanged.
RebuildResult RebuildFromAstorb(const fs::path& source, int minimum, const std::set<long>& alwaysRead,
                                const RebuildProgress& progress = {});

// ---- IAA element files -------------------------------------------------------------------

// The names elem01.txt, elem02.txt ... elem99.txt, elem00.txt looked up in `folder`
// without regard to letter case, up to the first that does not exist.
std::vector<fs::path> FindIAAFiles(const fs::path& folder);
// The question before the IAA rebuild (lines separated by "\n").
std::string IAAFilesQuestion(const std::vector<fs::path>& files);

// Rebuilds Asteroid.dat from IAA files, with the diameters of diameters.dat. A damaged
// field (H of every object, every element of a kept one) or a damaged diameters.dat
// (DiametersFileDamage) refuses the rebuild with a message naming it.
RebuildResult RebuildFromIAA(const std::vector<fs::path>& files, int minimum, const std::set<long>& alwaysRead,
                             const RebuildProgress& progress = {});

// ---- diameters.dat -----------------------------------------------------------------------

struct DiameterRecord {
  int16_t AsteroidNumber = 0;
  int16_t DiameterKm = 0;
  bool operator==(const DiameterRecord&) const = default;
};
constexpr size_t kDiameterRecordLength = 4;

// The records of the program folder's file (none when it is missing); a file whose length
// is not a whole number of records gives its whole records and a message.
std::vector<DiameterRecord> ReadDiametersFile(std::string* message = nullptr);
// What is wrong with the records of diameters.dat, "" when nothing is: a number below 1 or
// not above the number before it (the IAA rebuild merges them in order of number), or a
// diameter outside 1..999 km. The message names the file, the record and the field; many
// damaged records are listed in one message (ListedLines).
std::string DiametersFileDamage(const std::vector<DiameterRecord>& records);
// The view's line of a record: the number right-aligned in 5, the diameter in 4.
std::string DiameterListLine(const DiameterRecord& record);

// Rebuilds diameters.dat from the diameters of an ASTORB file (the previous file kept as
// diameters.old). Objects numbered above 32767 cannot be held: they are left out and
// counted in `skipped`. A diameter field that is no whole number from 0 to 999 km is
// damage: it is named with its line and nothing is written.
RebuildResult ExtractDiameters(const fs::path& astorb, const RebuildProgress& progress = {});

}  // namespace tarven
