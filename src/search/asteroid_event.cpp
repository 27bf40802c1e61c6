#include "search/asteroid_event.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "common/prompts.h"
#include "common/text.h"
#include "components/astro_coordinates.h"
#include "components/astro_time.h"
#include "components/deltat.h"
#include "components/ephemerides.h"
#include "components/ephemeris_file.h"
#include "search/search_helpers.h"

namespace tarven {

// ---- Event file --------------------------------------------------------------------------

EventFileWriter::~EventFileWriter() { Close(); }

bool EventFileWriter::Open(const fs::path& path, bool append) {
  Close();
  path_ = path;
  const int flags = O_RDWR | O_CREAT | (append ? O_APPEND : O_TRUNC);
  // Made here, or there already (then opened as asked).
  fd_ = ::open(path.c_str(), flags | O_EXCL, 0644);
  created_ = fd_ >= 0;
  if (fd_ < 0 && errno == EEXIST) fd_ = ::open(path.c_str(), flags, 0644);
  opened_ = fd_ >= 0;
  if (fd_ < 0) {
    error_ = "The event file " + DisplayName(path) + " cannot be opened for writing (" + std::strerror(errno) + ").";
    return false;
  }
  return true;
}

bool EventFileWriter::Reopen() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ++reopens_;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND, 0644);
  if (fd_ < 0) {
    error_ = "The event file " + DisplayName(path_) + " cannot be opened again for writing (" +
             std::strerror(errno) + ").";
    return false;
  }
  return true;
}

void EventFileWriter::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

// The line end to write before a record appended to a file of `size` bytes open as `fd`:
// none when the file is empty or ends with a line end, else the file's own (CR LF unless
// its first line ends with LF alone), so that a file a text editor saved without the end of
// its last line keeps that line whole and the record starts on a line of its own.
std::string LineEndBeforeAppending(int fd, off_t size) {
  if (size <= 0) return "";
  char last = 0;
  if (::pread(fd, &last, 1, size - 1) != 1 || last == '\n' || last == '\r') return "";
  char head[4096];
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  const std::string_view text(head, n > 0 ? static_cast<size_t>(n) : 0);
  const size_t lf = text.find('\n');
  return lf != std::string_view::npos && (lf == 0 || text[lf - 1] != '\r') ? "\n" : "\r\n";
}

}  // namespace

bool EventFileWriter::Append(const std::string& record) {
  if (fd_ < 0) {
    error_ = "The event file is not open.";
    return false;
  }
  struct stat st {};
  const off_t before = ::fstat(fd_, &st) == 0 ? st.st_size : -1;
  const std::string lineEnd = LineEndBeforeAppending(fd_, before);
  const std::string& text = lineEnd.empty() ? record : lineEnd + record;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = "The event file " + DisplayName(path_) + " cannot be written (" +
               std::strerror(n < 0 ? errno : ENOSPC) + ").";
      if (before >= 0 && ::ftruncate(fd_, before) != 0) {
        // Nothing more can be done: the message above stands.
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  ++written_;
  return true;
}

// ---- Progress ------------------------------------------------------------------------------

void SearchProgress::Message(const std::string& text, Icon icon) { Prompts().Message(text, "", icon); }

Answer SearchProgress::Question(const std::string& text, Icon icon, Buttons buttons, Answer defaultAnswer) {
  return Prompts().Question(text, "", icon, buttons, defaultAnswer);
}

Answer SearchProgress::QuestionAboutEvent(const std::string&, const std::string& text, Icon icon, Buttons buttons,
                                          Answer defaultAnswer) {
  return Question(text, icon, buttons, defaultAnswer);
}

// ---- Refinement ---------------------------------------------------------------------------

namespace {

constexpr double kDeg = kSearchDegreesPerRadian;

struct Elements {
  double M = 0, peri = 0, node = 0, incl = 0, e = 0, a = 0, q = 0;
};

Elements ElementsOf(const EphemerisRecord& r) {
  Elements el;
  el.M = Val(r.MeanAnomaly) / kDeg;
  el.peri = Val(r.ArgOfPerihelion) / kDeg;
  el.node = Val(r.AscendingNode) / kDeg;
  el.incl = Val(r.Inclination) / kDeg;
  el.e = Val(r.Eccentricity);
  el.a = Val(r.SemiMajorAxis);
  el.q = Val(r.PerihelionDistance);
  return el;
}

double FoldPi(double x) {
  if (x < -kSearchPi) x += kSearchTwoPi;
  if (x > kSearchPi) x -= kSearchTwoPi;
  return x;
}

struct Place {
  bool ok = false;
  double ra = 0, dec = 0, delta = 0;
  float magnitude = 0;
};

struct Magnitudes {
  float H = 0, G = 0, logR = 0;
};

Place PlaceAt(double jd, const BodyPath& path, const Magnitudes& m, float tolerance) {
  Place p;
  double r = 0;
  float phase = 0;
  p.ok = PositionFromPath(jd, path, m.H, m.G, m.logR, tolerance, p.ra, p.dec, r, p.delta, p.magnitude, phase) &&
         p.delta > 0;
  return p;
}

struct Approach {
  bool ok = false;
  float miss = 0;
  float along = 0;
};

Approach ApproachOf(float x0, float y0, float x1, float y1) {
  Approach a;
  a.ok = StraightPathApproach(x0, y0, x1, y1, a.miss, a.along) && std::fabs(a.along) < 1e6f;
  return a;
}

}  // namespace

AsteroidEventResult RefineAsteroidEvent(const EventStar& star, double dayJD, int recordIndex,
                                        const EventAsteroid& asteroid) {
  AsteroidEventResult result;
  // 1-2. The ephemeris of the interval from record k - 2 (the base record) to k - 1.
  const AsteroidEphemeris* eph = asteroid.ephemeris;
  if (!eph || !eph->Path() || recordIndex < 3 || recordIndex - 1 > static_cast<int>(eph->Count())) return result;
  const BodyPath& path = *eph->Path();
  Magnitudes mags;
  mags.H = static_cast<float>(Val(eph->Shared().MagnitudeH));
  mags.logR = static_cast<float>(Val(eph->Shared().LogRCoefficient));
  mags.G = static_cast<float>(Val(eph->Shared().SlopeG));

  const float extra = asteroid.extraMissDistance;
  auto offsets = [&](const Place& p, double starRA, double starDec, float& x, float& y) {
    BesselXY(p.ra, starRA, p.dec, starDec, p.delta, x, y);
  };

  // 4. Coarse stage: one-day step.
  Place p0 = PlaceAt(dayJD, path, mags, 0.00001f);
  Place p1 = PlaceAt(dayJD + 1, path, mags, 0.00001f);
  if (!p0.ok || !p1.ok) return result;
  float x0, y0, x1, y1;
  offsets(p0, star.ra, star.dec, x0, y0);
  offsets(p1, star.ra, star.dec, x1, y1);
  Approach ap = ApproachOf(x0, y0, x1, y1);
  if (!ap.ok) return result;
  result.miss = ap.miss;
  const float t1 = std::floor(ap.along * 24);
  if (std::fabs(ap.miss) > extra + 8) return result;
  result.stage = 1;

  // 5. Hourly stage through the hour of closest approach.
  p0 = PlaceAt(dayJD + t1 / 24, path, mags, 0.000001f);
  p1 = PlaceAt(dayJD + (t1 + 1) / 24, path, mags, 0.000001f);
  if (!p0.ok || !p1.ok) return result;
  offsets(p0, star.ra, star.dec, x0, y0);
  offsets(p1, star.ra, star.dec, x1, y1);
  ap = ApproachOf(x0, y0, x1, y1);
  if (!ap.ok) return result;
  result.miss = ap.miss;
  const float t2 = std::floor(t1 + ap.along);
  if (std::fabs(ap.miss) > extra + 4) return result;
  result.stage = 2;

  // 6. The hour that holds the closest approach: its time.
  p0 = PlaceAt(dayJD + t2 / 24, path, mags, 0);
  p1 = PlaceAt(dayJD + (t2 + 1) / 24, path, mags, 0);
  if (!p0.ok || !p1.ok) return result;
  offsets(p0, star.ra, star.dec, x0, y0);
  offsets(p1, star.ra, star.dec, x1, y1);
  ap = ApproachOf(x0, y0, x1, y1);
  if (!ap.ok) return result;
  float t3 = t2 + ap.along;
  result.refined = true;
  result.miss = ap.miss;
  if (std::fabs(ap.miss) > extra + 1.3f) return result;
  // The path curves within the hour: the time once more from a chord of six minutes
  // about it (a fast near-Earth asteroid's time moves by some 0.3 s).
  {
    constexpr float kHalf = 0.05f;  // hours
    const Place a = PlaceAt(dayJD + (t3 - kHalf) / 24, path, mags, 0);
    const Place b = PlaceAt(dayJD + (t3 + kHalf) / 24, path, mags, 0);
    if (!a.ok || !b.ok) return result;
    offsets(a, star.ra, star.dec, x0, y0);
    offsets(b, star.ra, star.dec, x1, y1);
    const Approach close = ApproachOf(x0, y0, x1, y1);
    if (!close.ok) return result;
    t3 = t3 - kHalf + 2 * kHalf * close.along;
  }
  result.hoursTT = t3;
  result.refinedJD = dayJD + t3 / 24.0;

  // The record carries the base record's fields and (3) the changes of the elements over
  // the interval.
  const EphemerisRecord& base = eph->Record(static_cast<size_t>(recordIndex - 3));
  const Elements b = ElementsOf(base);
  const Elements n = ElementsOf(eph->Record(static_cast<size_t>(recordIndex - 2)));
  Elements rate;
  rate.M = FoldPi(n.M - b.M);
  rate.peri = FoldPi(n.peri - b.peri);
  rate.node = FoldPi(n.node - b.node);
  rate.incl = n.incl - b.incl;
  rate.e = n.e - b.e;
  rate.a = n.a - b.a;
  rate.q = n.q - b.q;

  // 7. Annual parallax of the star, for the offsets of the final stage only. The shift in
  // right ascension is that of the coordinate (the arc divided by cos dec).
  double starRA = star.ra, starDec = star.dec;
  if (star.parallax != 0) {
    double X = 0, Y = 0, Z = 0;
    EarthHeliocentricXYZ(dayJD + (t2 + 1) / 24, 3, 0.0001f, X, Y, Z);
    CorrectForParallax(starRA, starDec, star.parallax, X, Y, Z);
  }

  // 9 (needed first: the date of the axes). Universal time and the UT date.
  const float deltaT = DeltaTSeconds(static_cast<int>(RoundHalfEven(Val(base.EpochYear))),
                                     static_cast<int>(RoundHalfEven(Val(base.EpochMonth))), 15);
  // The record keeps T0 to 4 decimals of an hour: every place below is taken at that
  // instant, so that the shadow elements, the sub-star point and the motions all refer to
  // the T0 written (the shadow moves up to 2 km in the 0.18 s of the rounding).
  const RecordTime recordTime = EventRecordTime(dayJD, t3, deltaT);
  const EventUT& ut = recordTime.ut;
  const double D = ut.dateJD;
  const float T0 = ut.T0;

  // 8. Final stage: places at T0' and one hour either side.
  const double T0p = dayJD + recordTime.hoursTT / 24.0;
  const Place pc = PlaceAt(T0p, path, mags, 0);
  const Place pp = PlaceAt(T0p + 1.0 / 24, path, mags, 0);
  const Place pm = PlaceAt(T0p - 1.0 / 24, path, mags, 0);
  if (!pc.ok || !pp.ok || !pm.ok) return result;
  // Offsets on J2000 axes (kept for checks) and on the axes of the event date.
  {
    float a0, b0, ap_, bp, am, bm;
    offsets(pc, starRA, starDec, a0, b0);
    offsets(pp, starRA, starDec, ap_, bp);
    offsets(pm, starRA, starDec, am, bm);
    result.X0J2000 = a0;
    result.Y0J2000 = b0;
    result.X1J2000 = (ap_ - am) / 2;
    result.Y1J2000 = (bp - bm) / 2;
  }
  auto ofDate = [&](double& ra, double& dec) { PrecessToDate(ra, dec, 0, 0, 2000.0f, D); };
  double sRA = starRA, sDec = starDec;
  ofDate(sRA, sDec);
  float xc, yc, xp, yp, xm, ym;
  {
    double ra = pc.ra, dec = pc.dec;
    ofDate(ra, dec);
    BesselXY(ra, sRA, dec, sDec, pc.delta, xc, yc);
    ra = pp.ra, dec = pp.dec;
    ofDate(ra, dec);
    BesselXY(ra, sRA, dec, sDec, pp.delta, xp, yp);
    ra = pm.ra, dec = pm.dec;
    ofDate(ra, dec);
    BesselXY(ra, sRA, dec, sDec, pm.delta, xm, ym);
  }
  const float X0 = xc, Y0 = yc;
  const float X1 = (xp - xm) / 2, Y1 = (yp - ym) / 2;
  const float X2 = (xp + xm - 2 * xc) / 2, Y2 = (yp + ym - 2 * yc) / 2;
  double dRA = pp.ra - pc.ra;
  if (std::fabs(dRA) > 3.1415927) dRA -= std::copysign(kSearchTwoPi, dRA);
  const double hourlyRA = dRA * 3600 * kDeg / 15;
  const double hourlyDec = (pp.dec - pc.dec) * 3600 * kDeg;
  const float v = std::sqrt(X1 * X1 + Y1 * Y1);
  if (!(v > 0) || !std::isfinite(v)) return result;

  // 10. Sidereal time, sub-star and sub-solar points.
  const double gst = ReduceDegrees(SiderealTime0h(D) + T0 * 360.98568 / 24);
  const double subStar = star.ra * kDeg - gst;
  double sunRA = 0, sunDec = 0;
  SunPosition(D + T0 / 24.0, 3, sunRA, sunDec);
  const double subSolar = sunRA * kDeg - gst;

  // 11. Duration.
  const double duration = Val(base.Diameter) / v * 3600 / 6378;

  result.stage = 3;
  EventRecord& rec = result.record;
  rec.form = EventForm::Asteroid;
  rec.dateText = DateTextFromJulianDay(D, 0);
  rec.number = base.Number;
  rec.name = base.Name;
  rec.utHour = ut.hour;
  rec.utMinutes = ut.minutes;
  SetRecordStar(rec, star);
  rec.objectMag = pm.magnitude;
  rec.diameterField = base.Diameter;
  rec.maxDuration = duration;
  rec.distance = pm.delta;
  rec.hourlyDRA = hourlyRA;
  rec.hourlyDDec = hourlyDec;
  rec.subStarLongitude = subStar;
  rec.objectDec = pm.dec * kDeg;
  rec.subSolarLongitude = subSolar;
  rec.sunDec = sunDec * kDeg;
  rec.T0 = T0;
  rec.X0 = X0;
  rec.Y0 = Y0;
  rec.X1 = X1;
  rec.Y1 = Y1;
  rec.X2 = X2;
  rec.Y2 = Y2;
  rec.equinox = base.Equinox;
  rec.meanAnomaly = base.MeanAnomaly;
  rec.epochYear = base.EpochYear;
  rec.epochMonth = base.EpochMonth;
  rec.epochDay = base.EpochDay;
  rec.argPerihelion = base.ArgOfPerihelion;
  rec.ascendingNode = base.AscendingNode;
  rec.inclination = base.Inclination;
  rec.eccentricity = base.Eccentricity;
  rec.semiMajorAxis = base.SemiMajorAxis;
  rec.perihelionDistance = base.PerihelionDistance;
  rec.magnitudeH = base.MagnitudeH;
  rec.logRCoefficient = base.LogRCoefficient;
  rec.slopeG = base.SlopeG;
  rec.rateMA = rate.M * kDeg;
  rec.ratePeri = rate.peri * kDeg;
  rec.rateNode = rate.node * kDeg;
  rec.rateI = rate.incl * kDeg;
  rec.rateE = rate.e;
  rec.rateA = rate.a;
  rec.rateQ = rate.q;
  result.foundLine = AsteroidFoundLine(star.identifier, rec.dateText, ut.hour, ut.minutes);

  // An event refined already (the same star within an hour) is not written again.
  const double utJD = D + T0 / 24.0;
  result.utJD = utJD;
  if (asteroid.written && RepeatsWrittenEvent(*asteroid.written, star.identifier, star.ra, utJD)) {
    result.duplicate = true;
    return result;
  }

  // 12. Unintegrated elements far from their epoch: the question to ask before saving.
  if (!asteroid.mainAsteroidFile && !asteroid.nearParabolic) {
    const double d = std::fabs(utJD - asteroid.elementEpochJD);
    if (d > 0.6)
      // One sentence to a paragraph, with no break inside: the message box wraps it.
      result.saveQuestion = "The orbital elements have not been integrated.\n\nThe time difference between the "
                            "epoch of the elements, and the time of the event is " +
                            FormatFixed(d, 2) + " days.\n\nDo you want to save the prediction?";
  }
  return result;
}

void SetRecordStar(EventRecord& rec, const EventStar& star) {
  double writtenRA = star.ra;
  if (writtenRA > kSearchTwoPi) writtenRA -= kSearchTwoPi;
  if (writtenRA < 0) writtenRA += kSearchTwoPi;
  rec.starMv = star.magV;
  rec.starRAHours = writtenRA * kDeg / 15;
  rec.starDecDegrees = star.dec * kDeg;
  rec.starID = star.identifier;
  rec.starMp = star.magP;
}

bool RepeatsWrittenEvent(const std::vector<WrittenEvent>& written, const std::string& identifier, double starRA,
                         double utJD) {
  for (const WrittenEvent& w : written) {
    // (The star may have been handed over with 2 pi added on one day and not another.)
    if (w.identifier == identifier && std::fabs(std::remainder(w.starRA - starRA, kSearchTwoPi)) < 1e-6 &&
        std::fabs(w.utJD - utJD) < 1.0 / 24)
      return true;
  }
  return false;
}

void WriteEvent(RefinedEvent& event, EventFileWriter* out, SearchProgress* progress) {
  SearchProgress none;
  SearchProgress& p = progress ? *progress : none;
  // Ask before saving.
  if (!event.saveQuestion.empty() &&
      p.QuestionAboutEvent(event.record.dateText, event.saveQuestion, Icon::Warning, Buttons::YesNo, Answer::No) !=
          Answer::Yes) {
    event.declined = true;
    return;
  }
  // Write the record and the list line.
  if (out && !out->Append(EncodeEventRecord(event.record))) {
    event.error = out->error();
    return;
  }
  event.written = true;
  p.AddFound(event.foundLine);
}

void WriteAsteroidEvent(AsteroidEventResult& result, EventFileWriter* out, SearchProgress* progress) {
  if (!result.ToWrite()) return;
  WriteEvent(result, out, progress);
  if (result.written && progress) progress->EventWritten(result);
}

AsteroidEventResult AsteroidEvent(const EventStar& star, double dayJD, int recordIndex, const EventAsteroid& asteroid,
                                  EventFileWriter* out, SearchProgress* progress) {
  AsteroidEventResult result = RefineAsteroidEvent(star, dayJD, recordIndex, asteroid);
  WriteAsteroidEvent(result, out, progress);
  if (result.written && asteroid.written)
    asteroid.written->push_back({star.identifier, star.ra, result.utJD});
  return result;
}

}  // namespace tarven
