// The 440-byte event record: encoding against records written out by hand column by
// column, decoding by position, round trips field by field, and the checks that tell a
// damaged record.
#include "search/event_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarven {
namespace {

// Appends CR LF after every line, the last one included. Nine lines of a record therefore join
// into the full 440 bytes, with the final line end at bytes 438-439.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// An asteroid record typed column by column (rulers give the columns of each field).
const std::vector<std::string> kAsteroidLines = {
    " 2024 Mar 05",                                   // blank, date text
    "     1 Ceres          ",                         // number(6) blank name(15)
    " 3h 25.4m UT",                                   // hour(2) h minutes(5) m UT
    //     mv  ..RA(13)........Dec(12).....ID(20)..............mp(6)
    "  10.2    5 30 12.345-00 30 00.00TYC 1234-00567-1      11.0",
    //  mag diameter duration dist   dRA       dDec
    " 8.9    939   12.3   1.987     2.345    -12.34",
    " -123.456  -0.512    45.67   -5.55",
    //   T0    X0       Y0       X1       Y1       X2       Y2
    "  3.4234  -.12345   .54321 -0.60000  0.12345  0.00012 -0.00034",
    // equinox MA       yearmoday     peri      node      incl      ecc       a         q        H   logR G
    "J2000.0  123.456782024 3 1.00000  73.53163  80.26644  10.58680 0.0786358  2.766619  2.5490643.33 5.00.12",
    "RATE 2.1408732-.0012345-.0001234 .0000012 .00000123-.00000045 .00000100",
};

EventRecord AsteroidFields() {
  EventRecord r;
  r.form = EventForm::Asteroid;
  r.dateText = "2024 Mar 05";
  r.number = "     1";
  r.name = "Ceres";
  r.utHour = 3;
  r.utMinutes = 25.4;
  r.starMv = 10.2;
  r.starRAHours = 5 + 30 / 60.0 + 12.345 / 3600;
  r.starDecDegrees = -0.5;
  r.starID = "TYC 1234-00567-1";
  r.starMp = 11.0;
  r.objectMag = 8.9;
  r.diameterField = "939";
  r.maxDuration = 12.3;
  r.distance = 1.987;
  r.hourlyDRA = 2.345;
  r.hourlyDDec = -12.34;
  r.subStarLongitude = -123.456;
  r.objectDec = -0.512;
  r.subSolarLongitude = 45.67;
  r.sunDec = -5.55;
  r.T0 = 3.4234;
  r.X0 = -0.12345;
  r.Y0 = 0.54321;
  r.X1 = -0.6;
  r.Y1 = 0.12345;
  r.X2 = 0.00012;
  r.Y2 = -0.00034;
  r.equinox = "J2000.0 ";
  r.meanAnomaly = " 123.45678";
  r.epochYear = "2024";
  r.epochMonth = " 3";
  r.epochDay = " 1.00000";
  r.argPerihelion = "  73.53163";
  r.ascendingNode = "  80.26644";
  r.inclination = "  10.58680";
  r.eccentricity = " 0.0786358";
  r.semiMajorAxis = "  2.766619";
  r.perihelionDistance = "  2.549064";
  r.magnitudeH = "3.33";
  r.logRCoefficient = " 5.0";
  r.slopeG = "0.12";
  r.rateMA = 2.1408732;
  r.ratePeri = -0.0012345;
  r.rateNode = -0.0001234;
  r.rateI = 0.0000012;
  r.rateE = 0.00000123;
  r.rateA = -0.00000045;
  r.rateQ = 0.000001;
  return r;
}

const std::vector<std::string> kPlanetLines = {
    " 2025 Dec 31",
    "       Jupiter        ",
    "23h 59.9m UT",
    "   6.5    7 02 03.100 22 10 05.00" "HIP 12345           " "   7.1",
    "-2.1 142984   1234   4.567    -1.234     -5.67",
    "  370.123  22.168   -80.00  -23.10",
    // planet form: Y0 with a leading zero, X1 without
    " 23.9500   .43210 -0.43210  -.01234  0.01000 -0.00001  0.00002",
    "P5  123.4  170.6   -3.2  339.9" + std::string(74, ' '),
    std::string(71, ' '),
};

const std::vector<std::string> kMoonLines = {
    " 2025 Jan 01",
    "       Europa         ",
    " 0h  0.0m UT",
    "   6.5    7 02 03.100-22 10 05.00" "HIP 12345           " "   0.0",
    " 5.3   3122   12.5   4.567    -1.234     -5.67",
    "  370.123  22.168   -80.00  -23.10",
    "  0.0000   .43210  0.43210  -.01234  0.01000 -0.00001  0.00002",
    "P5M02" + std::string(99, ' '),
    std::string(71, ' '),
};

// All three forms must come to 440 bytes with CR LF at the same offsets. Lines of 12, 22, 12, 59,
// 46, 34, 62, 104 and 71 characters make 422 bytes, and two bytes after each of the nine add 18
// for 440.
TEST(EventRecord, LayoutIsFourHundredAndFortyBytesWithLineEndsInPlace) {
  for (const auto* lines : {&kAsteroidLines, &kPlanetLines, &kMoonLines}) {
    std::string rec = Join(*lines);
    ASSERT_EQ(rec.size(), 440u);
    for (size_t off : {12u, 36u, 50u, 111u, 159u, 195u, 259u, 365u, 438u}) {
      EXPECT_EQ(rec[off], '\r') << off;
      EXPECT_EQ(rec[off + 1], '\n') << off;
    }
  }
}

TEST(EventRecord, AsteroidFormIsWrittenColumnForColumn) {
  std::string expected = Join(kAsteroidLines);
  std::string written = EncodeEventRecord(AsteroidFields());
  ASSERT_EQ(written.size(), 440u);
  EXPECT_EQ(written, expected);
  // The fields a reader takes by offset.
  EXPECT_EQ(written.substr(61, 12), " 5 30 12.345");
  EXPECT_EQ(written.substr(73, 12), "-00 30 00.00");
  EXPECT_EQ(written.substr(117, 7), "    939");
  EXPECT_EQ(written.substr(261, 8), "J2000.0 ");
  EXPECT_EQ(written.substr(333, 10), "  2.766619");
}

TEST(EventRecord, StarDeclinationHasItsSignInTheFirstColumn) {
  // Readers take the sign from column 22 of line 4 and the degrees from columns 23-24.
  struct {
    double degrees;
    const char* field;
  } cases[] = {
      {-(4 + 0 / 60.0 + 50.656 / 3600), "-04 00 50.66"}, {-0.5, "-00 30 00.00"},
      {-(41 + 30 / 60.0), "-41 30 00.00"},               {-(89 + 59.4 / 60), "-89 59 24.00"},
      {4 + 0 / 60.0 + 50.656 / 3600, "  4 00 50.66"},    {-(9 + 59 / 60.0 + 59.996 / 3600), "-10 00 00.00"},
  };
  // South degrees are zero-padded after the sign ("-04"), while a north field leaves the sign
  // column blank and pads its degrees with blanks ("  4"). Rounded seconds carry upward: 9° 59′
  // 59.996″ south rounds to 60.00″ and becomes "-10 00 00.00".
  for (const auto& c : cases) {
    EventRecord r = AsteroidFields();
    r.starDecDegrees = c.degrees;
    const std::string written = EncodeEventRecord(r);
    EXPECT_EQ(written.substr(73, 12), c.field) << c.degrees;
    EventRecord back;
    std::string problem;
    ASSERT_TRUE(DecodeEventRecord(written, back, &problem)) << problem;
    // The tolerance is half the last written digit, 0.005 arcseconds, in degrees, plus a little
    // for binary rounding.
    EXPECT_NEAR(back.starDecDegrees, c.degrees, 0.005 / 3600 + 1e-9) << c.field;
  }
}

TEST(EventRecord, PlanetAndMoonFormsAreWrittenColumnForColumn) {
  EventRecord p;
  p.form = EventForm::Planet;
  p.dateText = "2025 Dec 31";
  p.name = "Jupiter";
  p.number = "ignored";
  p.utHour = 23;
  // 59.94 minutes rounds to 59.9, which stays below 60, so the expected "23h 59.9m UT" involves no
  // carry.
  p.utMinutes = 59.94;
  p.starMv = 6.5;
  p.starRAHours = 7 + 2 / 60.0 + 3.1 / 3600;
  p.starDecDegrees = 22 + 10 / 60.0 + 5 / 3600.0;
  p.starID = "HIP 12345";
  p.starMp = 7.1;
  p.objectMag = -2.1;
  p.diameterKm = 142984;
  // The planet form writes the duration as a whole number, "   1234".
  p.maxDuration = 1234.4;
  p.distance = 4.567;
  p.hourlyDRA = -1.234;
  p.hourlyDDec = -5.67;
  p.subStarLongitude = 370.123;
  p.objectDec = 22.168;
  p.subSolarLongitude = -80;
  p.sunDec = -23.1;
  p.T0 = 23.95;
  p.X0 = 0.4321;
  p.Y0 = -0.4321;
  p.X1 = -0.01234;
  p.Y1 = 0.01;
  p.X2 = -0.00001;
  p.Y2 = 0.00002;
  p.planetDigit = 5;
  p.brightLimbPA = 123.4;
  p.phaseValue = 170.6;
  p.earthLatitude = -3.2;
  p.polePA = 339.9;
  EXPECT_EQ(EncodeEventRecord(p), Join(kPlanetLines));

  EventRecord m = p;
  m.form = EventForm::Moon;
  m.dateText = "2025 Jan 01";
  m.name = "Europa";
  m.utHour = 0;
  m.utMinutes = 0;
  m.starDecDegrees = -(22 + 10 / 60.0 + 5 / 3600.0);
  m.starMp = 0;
  m.objectMag = 5.3;
  m.diameterKm = 3122;
  m.maxDuration = 12.5;  // a moon keeps one decimal
  m.T0 = 0;
  // In this form X0 and X1 are written without a zero before the point (".43210", "-.01234"),
  // while Y0 keeps it ("0.43210").
  m.Y0 = 0.4321;
  m.moonNumber = 2;
  EXPECT_EQ(EncodeEventRecord(m), Join(kMoonLines));
}

TEST(EventRecord, FieldRulesOfTheLayout) {
  EventRecord r = AsteroidFields();
  struct Case {
    const char* what;
    void (*set)(EventRecord&);
    size_t offset;
    const char* expected;
  };
  const Case cases[] = {
      // Minutes rounded to one decimal without carrying into the hour.
      {"10h 59.97m", [](EventRecord& e) { e.utHour = 10; e.utMinutes = 59.97; }, 38, "10h 60.0m UT"},
      // No thousands separator, one decimal for an asteroid.
      {"long duration", [](EventRecord& e) { e.maxDuration = 1234.56; }, 124, " 1234.6"},
      // A diameter field of two blanks and 5: six blanks and 5.
      {"small diameter", [](EventRecord& e) { e.diameterField = "  5"; }, 117, "      5"},
      // Too wide: written with fewer decimals, never cut to its last characters.
      {"wide rate", [](EventRecord& e) { e.rateMA = 123.4567891; }, 371, "123.456789"},
      {"negative below one without a zero", [](EventRecord& e) { e.X0 = -0.5; }, 205, "  -.50000"},
      {"zero without a zero", [](EventRecord& e) { e.X0 = 0; }, 205, "   .00000"},
      {"RA beyond 24 h", [](EventRecord& e) { e.starRAHours = 24.5; }, 61, " 0 30 00.000"},
      {"north declination", [](EventRecord& e) { e.starDecDegrees = 5.5; }, 73, "  5 30 00.00"},
      {"long identifier cut", [](EventRecord& e) { e.starID = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; }, 85, "ABCDEFGHIJKLMNOPQRST"},
      {"unfolded sub-star longitude", [](EventRecord& e) { e.subStarLongitude = -359.9994; }, 161, " -359.999"},
  };
  // Each case starts again from the unchanged r, so changes never pile up. The record must stay
  // 440 bytes whatever width the value needs.
  for (const auto& c : cases) {
    EventRecord e = r;
    c.set(e);
    std::string rec = EncodeEventRecord(e);
    ASSERT_EQ(rec.size(), 440u) << c.what;
    EXPECT_EQ(rec.substr(c.offset, std::string(c.expected).size()), c.expected) << c.what;
  }
}

// A value too wide for its field with its decimals is written with fewer, never cut to its
// last characters: the reader takes the columns as one number. A one-off search of 100
// Earth radii puts X0 beyond -100, which lost its sign ("-100.12346" cut to "100.12346");
// a perihelion rate below -1 degree per 10 days lost it too.
TEST(EventRecord, AValueTooWideForItsFieldIsReadBackAsTheValueItsTextShows) {
  // One table row per double field: the pointer to member lets a single loop set the field before
  // encoding and read it after decoding.
  struct Case {
    const char* what;
    EventForm form;
    double value;
    double EventRecord::*field;
    double read;  // the value the reader takes back
  };
  // X0 has 9 columns and five decimals, so -100.123456 would need "-100.12346", ten characters.
  // Dropping one decimal gives "-100.1235", which reads back as -100.1235. Likewise -99.999996
  // rounds to the too-wide "-100.00000" and comes back as -100.
  const Case cases[] = {
      {"X0 beyond -100 Earth radii", EventForm::Asteroid, -100.123456, &EventRecord::X0, -100.1235},
      {"X0 that rounds up to -100", EventForm::Asteroid, -99.999996, &EventRecord::X0, -100},
      {"X0 below 100 as it was", EventForm::Asteroid, -99.12345, &EventRecord::X0, -99.12345},
      {"Y0 of a planet beyond -100", EventForm::Planet, -112.345678, &EventRecord::Y0, -112.3457},
      {"Y1 beyond -100", EventForm::Asteroid, -123.456789, &EventRecord::Y1, -123.4568},
      {"perihelion rate below -1", EventForm::Asteroid, -1.23456789, &EventRecord::ratePeri, -1.234568},
      {"node rate below -10", EventForm::Asteroid, -12.3456789, &EventRecord::rateNode, -12.34568},
      {"inclination rate that rounds to -1", EventForm::Asteroid, -0.99999999, &EventRecord::rateI, -1},
      {"mean anomaly rate of 100 and more", EventForm::Asteroid, 123.4567891, &EventRecord::rateMA, 123.456789},
      {"mean anomaly rate folded below -100", EventForm::Asteroid, -170.1234567, &EventRecord::rateMA, -170.12346},
      {"duration of a slow asteroid", EventForm::Asteroid, 123456.78, &EventRecord::maxDuration, 123457},
      {"distance of 10000 AU", EventForm::Asteroid, 12345.6789, &EventRecord::distance, 12345.68},
      {"object magnitude that rounds to 100", EventForm::Asteroid, 99.96, &EventRecord::objectMag, 100},
      {"sub-star longitude unfolded", EventForm::Asteroid, -1079.9996, &EventRecord::subStarLongitude, -1080},
  };
  // The form is set per case, so the planet's Y0 goes through the planet layout; the rest of the
  // asteroid values stay in place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventRecord r = AsteroidFields();
    r.form = c.form;
    r.*c.field = c.value;
    const std::string written = EncodeEventRecord(r);
    ASSERT_EQ(written.size(), 440u);
    EventRecord read;
    std::string problem;
    ASSERT_TRUE(DecodeEventRecord(written, read, &problem)) << problem;
    // The tight tolerance demands the exact value of the written text, so only digits dropped from
    // the end pass, never from the front.
    EXPECT_NEAR(read.*c.field, c.read, 1e-9);
  }
}

// Each field is taken from fixed columns. Text keeps its padding (the name is all 15 columns,
// "Ceres" and ten blanks), and numbers are parsed from their own columns.
TEST(EventRecord, DecodesHandWrittenRecordsByPosition) {
  EventRecord a;
  std::string problem;
  ASSERT_TRUE(DecodeEventRecord(Join(kAsteroidLines), a, &problem)) << problem;
  EXPECT_EQ(a.form, EventForm::Asteroid);
  EXPECT_EQ(a.dateText, "2024 Mar 05");
  EXPECT_EQ(a.number, "     1");
  EXPECT_EQ(a.name, "Ceres          ");
  EXPECT_EQ(a.utHour, 3);
  EXPECT_DOUBLE_EQ(a.utMinutes, 25.4);
  EXPECT_DOUBLE_EQ(a.starRAHours, 5 + 30 / 60.0 + 12.345 / 3600);
  EXPECT_DOUBLE_EQ(a.starDecDegrees, -0.5);  // "-00 30": the sign with zero degrees
  EXPECT_EQ(a.starID, "TYC 1234-00567-1");
  // The diameter comes back both as a number and as the field text without the leading blanks of "
  // 939".
  EXPECT_DOUBLE_EQ(a.diameterKm, 939);
  EXPECT_EQ(a.diameterField, "939");
  EXPECT_DOUBLE_EQ(a.hourlyDDec, -12.34);
  EXPECT_DOUBLE_EQ(a.subStarLongitude, -123.456);
  EXPECT_DOUBLE_EQ(a.X0, -0.12345);
  EXPECT_DOUBLE_EQ(a.Y0, 0.54321);
  EXPECT_DOUBLE_EQ(a.X1, -0.6);
  EXPECT_DOUBLE_EQ(a.Y2, -0.00034);
  EXPECT_EQ(a.semiMajorAxis, "  2.766619");
  EXPECT_EQ(a.slopeG, "0.12");
  EXPECT_DOUBLE_EQ(a.rateNode, -0.0001234);
  EXPECT_DOUBLE_EQ(a.rateQ, 0.000001);

  EventRecord p;
  ASSERT_TRUE(DecodeEventRecord(Join(kPlanetLines), p, &problem)) << problem;
  EXPECT_EQ(p.form, EventForm::Planet);
  EXPECT_EQ(p.planetDigit, 5);
  EXPECT_EQ(p.name, "Jupiter        ");
  EXPECT_DOUBLE_EQ(p.diameterKm, 142984);
  // The hand-written planet line holds "1234" with no decimals.
  EXPECT_DOUBLE_EQ(p.maxDuration, 1234);
  EXPECT_DOUBLE_EQ(p.brightLimbPA, 123.4);
  EXPECT_DOUBLE_EQ(p.phaseValue, 170.6);
  EXPECT_DOUBLE_EQ(p.earthLatitude, -3.2);
  EXPECT_DOUBLE_EQ(p.polePA, 339.9);
  EXPECT_DOUBLE_EQ(p.subStarLongitude, 370.123);  // may exceed 360 in the planet form
  EXPECT_DOUBLE_EQ(p.starDecDegrees, 22 + 10 / 60.0 + 5 / 3600.0);

  EventRecord m;
  ASSERT_TRUE(DecodeEventRecord(Join(kMoonLines), m, &problem)) << problem;
  EXPECT_EQ(m.form, EventForm::Moon);
  // The moon keeps the planet digit from the "P5" before "M02".
  EXPECT_EQ(m.planetDigit, 5);
  EXPECT_EQ(m.moonNumber, 2);
  EXPECT_DOUBLE_EQ(m.starMp, 0);
  EXPECT_DOUBLE_EQ(m.starDecDegrees, -(22 + 10 / 60.0 + 5 / 3600.0));
}

// Six variants, k from 0 to 5, alternate the sign of signed fields (s is 1 for even k, -1 for odd)
// and spread times, angles and coordinates over their ranges. Each tolerance below is half a unit
// of the field's last written decimal.
TEST(EventRecord, RoundTripKeepsEveryFieldToItsWrittenPrecision) {
  const EventRecord in = AsteroidFields();
  const std::vector<EventRecord> variants = [&] {
    std::vector<EventRecord> v;
    for (int k = 0; k < 6; ++k) {
      EventRecord r = in;
      double s = k % 2 ? -1 : 1;
      // Gives hours 0, 7, 14, 21, 4 and 11.
      r.utHour = (k * 7) % 24;
      r.utMinutes = 7.3 * k;
      r.starRAHours = 3.7 * k + 0.123;
      r.starDecDegrees = s * (11.234567 * k + 0.01);
      r.starMv = 1.3 * k;
      r.subStarLongitude = s * 61.234 * k;
      r.X0 = s * 0.123456 * k;
      r.Y0 = -s * 0.2 * k;
      r.X1 = 0.51234 * (k + 1);
      r.Y1 = -s * 0.0321 * k;
      r.X2 = 1e-5 * k;
      r.Y2 = -2e-5 * k;
      // T0 runs from 23.9999 down to 8.4999.
      r.T0 = 23.9999 - 3.1 * k;
      r.rateMA = 2.1234567 + 0.1 * k;
      v.push_back(r);
    }
    return v;
  }();
  for (const auto& r : variants) {
    EventRecord out;
    std::string problem;
    ASSERT_TRUE(DecodeEventRecord(EncodeEventRecord(r), out, &problem)) << problem;
    EXPECT_EQ(out.form, r.form);
    EXPECT_EQ(out.dateText, r.dateText);
    EXPECT_EQ(out.number, r.number);
    EXPECT_EQ(out.utHour, r.utHour);
    // One decimal of minutes gives 0.05. Right ascension seconds have three decimals (0.0005 s)
    // and declination seconds two (0.005″); both are compared in seconds by multiplying by 3600.
    EXPECT_NEAR(out.utMinutes, r.utMinutes, 0.05);
    EXPECT_NEAR(out.starMv, r.starMv, 0.05);
    EXPECT_NEAR(out.starRAHours * 3600, r.starRAHours * 3600, 0.0005);
    EXPECT_NEAR(out.starDecDegrees * 3600, r.starDecDegrees * 3600, 0.005);
    EXPECT_EQ(out.starID, r.starID);
    EXPECT_NEAR(out.subStarLongitude, r.subStarLongitude, 0.0005);
    EXPECT_NEAR(out.T0, r.T0, 0.00005);
    for (auto [a, b] : {std::pair{out.X0, r.X0}, {out.Y0, r.Y0}, {out.X1, r.X1}, {out.Y1, r.Y1},
                        {out.X2, r.X2}, {out.Y2, r.Y2}})
      EXPECT_NEAR(a, b, 0.000005);
    EXPECT_NEAR(out.rateMA, r.rateMA, 0.00000005);
    // The element fields are text and must come back character for character, padding included.
    for (auto [a, b] : {std::pair{out.equinox, r.equinox}, {out.meanAnomaly, r.meanAnomaly},
                        {out.epochYear, r.epochYear}, {out.epochMonth, r.epochMonth},
                        {out.epochDay, r.epochDay}, {out.argPerihelion, r.argPerihelion},
                        {out.ascendingNode, r.ascendingNode}, {out.inclination, r.inclination},
                        {out.eccentricity, r.eccentricity}, {out.semiMajorAxis, r.semiMajorAxis},
                        {out.perihelionDistance, r.perihelionDistance}, {out.magnitudeH, r.magnitudeH},
                        {out.logRCoefficient, r.logRCoefficient}, {out.slopeG, r.slopeG}})
      EXPECT_EQ(a, b);
  }
}

// Each damaged record must fail to decode, and the problem text must name the field involved,
// often with its line and columns.
TEST(EventRecord, DamagedRecordsAreToldApart) {
  const std::string good = Join(kAsteroidLines);
  struct Case {
    const char* what;
    std::string record;
    const char* mention;
  };
  // Overwrites text.size() bytes in place, so the record stays 440 bytes and only the chosen field
  // changes.
  auto with = [&](size_t offset, std::string_view text) {
    std::string r = good;
    r.replace(offset, text.size(), text);
    return r;
  };
  const Case cases[] = {
      {"short", good.substr(0, 439), "439 bytes"},
      {"line end moved", with(36, "xx"), "line 2"},
      {"letters in X0", with(205, "  abc.def"), "X0 field (line 7, columns 9-17)"},
      {"two numbers in Y1", with(232, " 1.2  3.4"), "Y1"},
      {"binary zeros in T0", with(197, std::string(8, '\0')), "T0"},
      {"garbage in an element", with(323, "0.07x6358 "), "eccentricity"},
      {"garbage in a rate", with(371, "  12..3456"), "mean anomaly rate"},
      // Numbers that the readers keep as 16- or 32-bit whole numbers, out of their range.
      {"a year of 999999", with(0, "999999"), "year field (line 1, columns 1-6) holds \"999999\", which is out of range"},
      {"a day of 1e9", with(9, "1e9"), "day field (line 1, columns 10-12)"},
      {"a diameter of 10^30 km", with(117, "   1e30"), "diameter field"},
      {"an epoch year of 9e99", with(279, "9e99"), "epoch year field (line 8, columns 19-22) holds \"9e99\""},
      // Angles, times and magnitudes that are not finite or far outside their range.
      {"a sub-star longitude of 1e20", with(161, "     1e20"),
       "sub-star longitude field (line 6, columns 1-9) holds \"     1e20\", which is out of range (-1080 to 1080)"},
      {"a sub-star longitude that is infinite as a float", with(161, "     1e97"), "sub-star longitude"},
      {"a T0 beyond any number", with(197, " 1.0e999"), "T0 field (line 7, columns 1-8)"},
      {"a star magnitude of -6.8e10", with(52, "  -6.8e10"), "star magnitude field (line 4, columns 1-9)"},
      {"right ascension seconds of 9e99", with(67, "  9e99"), "star right ascension seconds"},
      {"a Sun declination of 91", with(187, "   91.00"), "Sun declination field (line 6, columns 27-34)"},
      {"a negative maximum duration", with(124, "  -12.3"), "maximum duration"},
      {"an inclination of 1e30", with(313, "    1.0E30"), "inclination field (line 8, columns 53-62)"},
      {"a planet's pole angle of 1D30", Join(kPlanetLines).replace(284, 7, "   1D30"), "pole angle"},
  };
  for (const auto& c : cases) {
    EventRecord out;
    std::string problem;
    EXPECT_FALSE(DecodeEventRecord(c.record, out, &problem)) << c.what;
    EXPECT_NE(problem.find(c.mention), std::string::npos) << c.what << ": " << problem;
  }
  // Blank fields are zeros, not faults; an asteroid without elements is not checked there.
  std::string blankElements = good;
  // Fills the 96 bytes from the mean anomaly (269) through the slope G (to 364) with '#', then
  // blanks the semi-major axis at 333. The decode below still succeeds, so with that field blank
  // the other element fields are not judged.
  blankElements.replace(261 + 8, 96, std::string(96, '#'));
  blankElements.replace(261 + 72, 10, std::string(10, ' '));
  EventRecord out;
  std::string problem;
  // A field of nine blanks reads as zero, not as a fault.
  EXPECT_TRUE(DecodeEventRecord(with(205, "         "), out, &problem)) << problem;
  EXPECT_DOUBLE_EQ(out.X0, 0);
  EXPECT_TRUE(DecodeEventRecord(blankElements, out, &problem)) << problem;
  // The ends of the ranges are values, and so is an unfolded planet longitude.
  for (const std::string& edge : {with(161, "-1080.000"), with(170, " -90.000"), with(197, " 47.9999"),
                                  with(52, " -100.0"), Join(kPlanetLines).replace(161, 9, "  719.999")})
    EXPECT_TRUE(DecodeEventRecord(edge, out, &problem)) << problem;
}

// Each field is judged on the value its text holds, in every form a number is written in:
// a sign, a point with no digit before or after it, an exponent (E or D), blanks around it;
// the ends of the ranges are values. A whole-number field whose exponent no double holds
// is out of range, not the year 0.
TEST(EventRecord, RangesAreJudgedOnTheValueTheFieldHolds) {
  const std::string good = Join(kAsteroidLines);
  struct {
    size_t offset;
    const char* text;
    bool sound;
  } cases[] = {
      {170, "  90.000", true},   {170, " +90.000", true},  {170, "  90.001", false}, {170, " -90.000", true},
      {170, " -90.001", false},  {170, "    90. ", true},  {170, "   .5   ", true},  {170, "  -.5   ", true},
      {170, "  9.0D1 ", true},   {170, "  9.1e1 ", false}, {170, "  9.0E+1", true},  {170, "  900E-1", true},
      {170, "    -0  ", true},   {170, "      . ", false}, {170, "   - 5  ", false}, {170, "  5.5.5 ", false},
      {170, "        ", true},   {170, "   +    ", false}, {197, "47.99999", true},  {197, "48.00001", false},
      {197, "-48     ", true},   {161, "-1080.00 ", true}, {161, "1080.0001", false}, {52, " -100.0  ", true},
      {52, " -100.01 ", false},  {0, "  2024", true},      {0, " 9e999", false},    {0, "-9999 ", true},
      {0, "-10000", false},      {9, "1.5", true},         {9, "999", true},        {9, "1e3", false},
      {279, "9999", true},       {279, "1e99", false},     {283, "12", true},       {283, "1e2", false},
  };
  // 170 is the object declination (±90 passes), 197 T0 (47.99999 passes, 48.00001 fails), 161 the
  // sub-star longitude, 52 the star magnitude, then the year at 0, day at 9, epoch year at 279 and
  // epoch month at 283. For instance "  9.0D1 " is 90 and passes, while "  9.1e1 " is 91 and
  // fails.
  for (const auto& c : cases) {
    std::string record = good;
    record.replace(c.offset, std::string_view(c.text).size(), c.text);
    // An empty problem text marks a sound record, so each field is judged directly without
    // decoding.
    EXPECT_EQ(EventRecordProblem(record).empty(), c.sound) << "\"" << c.text << "\" at " << c.offset << ": "
                                                           << EventRecordProblem(record);
  }
}

}  // namespace
}  // namespace tarven
