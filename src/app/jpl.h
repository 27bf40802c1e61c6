#pragma once
// The JPL planetary ephemeris file \planets\JPL DE405.dat: opened at start-up, closed
// at shutdown. OpenEphemeris sets DE405Available in the project state.
namespace tarven {

// Opens the ephemeris file when it exists and can be read; sets Project().DE405Available.
// A missing or unreadable file leaves the flag false, silently.
void OpenEphemeris();
// Closes the file opened by OpenEphemeris.
void CloseEphemeris();

}  // namespace tarven
