#pragma once
// Occultations by the major planets seen from a site: the moments at which the limb of a
// planet's disc, or the edge of one of its rings, covers the star (disappearance, D) and
// uncovers it (reappearance, R), or the moment of closest approach when it passes the
// site by (M). The shadow moves linearly in the fundamental plane (the second-order terms
// of the event play no part); the disc is the planet's spheroid seen at the Earth's
// planetocentric latitude, the rings are the outlines the event plot draws.
//
// Two uses: the planet list of an event file for one site (`PlanetEventLines`, one to
// two lines per event) and the local times of one event for a site or a site list, with
// its rings (`LocalPlanetTimes`, list lines or table cells).
#include <string>
#include <vector>

#include "display/current_event.h"

namespace tarven {

// The figure of the event's planet, chosen by its trimmed label: radius (Earth radii),
// flattening and the outlines of its rings (Earth radii about the centre, x east, y
// north, 181 points each, the last repeating the first). Any other object has radius 0
// and no rings.
struct PlanetFigure {
  float radius = 0;
  float flattening = 0;
  float apparentFlattening = 0;  // the flattening as seen from the Earth
  float polePA = 0;              // degrees
  struct Point {
    float x = 0, y = 0;
  };
  std::vector<std::vector<Point>> rings;  // ring k (from 1) is rings[k - 1]
  int RingCount() const { return static_cast<int>(rings.size()); }
};
PlanetFigure FigureOfPlanet(const CurrentEvent& ev);

// How a contact is sought: the time step at which the iteration has converged (hours),
// the miss steps after which the disc or a ring is given up, and the widest gap (Earth
// radii) at which a ring is still followed.
struct ContactRules {
  float convergence = 0.0001f;
  int discMisses = 15;
  int ringMisses = 10;
  float widestRingGap = 0.4f;
};

// One contact: the disappearance (sign -1) or the reappearance (+1) of the star at the
// disc (outline 0) or at ring k, for a site at sea level (east longitude and geodetic
// latitude, degrees).
struct Contact {
  float t = 0;               // hours from T0: the contact, or the closest approach on a miss
  bool hit = false;          // the limb or the ring's edge reaches the star
  float sinStarAltitude = 0; // the star's and the Sun's altitudes at the site at t
  float sinSunAltitude = 0;
  bool Visible() const { return sinStarAltitude > 0 && sinSunAltitude < 0; }
};
// Every search ends: the iteration stops after a bounded number of steps, at a graze
// (the track touching the limb: D = R), for a site at a pole and for a site at rest
// relative to the shadow (no relative motion: no contact, the closest approach taken at
// the start time).
Contact PlanetContact(const CurrentEvent& ev, const PlanetFigure& figure, double longitude, double latitude, int sign,
                      int outline, const ContactRules& rules);

// The date text of a moment `t` hours after T0 and its universal time: before 0h the
// previous date with 24 hours added (a moment at or after 24h keeps the event's date).
void MomentDateAndTime(const CurrentEvent& ev, float t, std::string& dateText, double& ut);

// ---- The planet list of an event file -----------------------------------------------

// The four heading lines of the list for the site as typed.
std::string PlanetListHeading(const std::string& longitudeText, const std::string& latitudeText);
// The lines of one event (79 columns and CR LF each): the disappearance and the
// reappearance, or one closest approach when the limb passes the site by, each only when
// the star stands above the horizon and the Sun below it; an empty line after them when
// there is any.
std::string PlanetEventLines(const CurrentEvent& ev, double longitude, double latitude);
// The file the list is saved to: \asteroid\Planets_from_<name of the event file>.
std::string PlanetListFileName(const std::string& eventFilePath);

// ---- Local times of one event ---------------------------------------------------------

// Appends to `text` for the site: in list mode a line (74 columns and CR LF) for every
// visible moment, in the order ring N .. ring 1, disc for the disappearances and disc,
// ring 1 .. ring N for the reappearances; in table mode the 2 (N + 1) cells of 9
// characters in that order ("-- --.-  " when not visible, ".. ....  " for a visible miss).
void LocalPlanetTimes(const CurrentEvent& ev, double longitude, double latitude, std::string& text, bool tableMode);

// The single-site report's heading.
std::string LocalTimesHeading(const CurrentEvent& ev, const std::string& longitudeText,
                              const std::string& latitudeText);
// The site table's heading (three lines) for a planet with `rings` rings.
std::string LocalTimesTableHeading(const CurrentEvent& ev, int rings);
// The table line of a site record: its columns 1-50, three blanks and the cells; "" for a
// record with a damaged field (SiteRecordProblem), which is no site.
std::string LocalTimesTableLine(const CurrentEvent& ev, const std::string& siteRecord);

}  // namespace tarven
