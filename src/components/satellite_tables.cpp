#include "components/satellite_tables.h"

#include <cmath>
#include <cstring>

namespace tarven {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'S', 'A', 'T', '0', '1', 0};
constexpr size_t kEntrySize = 192;

// The fields of SatelliteElements in their order.
std::vector<double*> ElementFields(SatelliteElements& e) {
  return {&e.epoch,       &e.poleRA,      &e.poleDec,     &e.a,           &e.e,
          &e.inclination, &e.node,        &e.nodeRate,    &e.peri,        &e.periRate,
          &e.lambda,      &e.n,           &e.nDot,        &e.terms[0][0], &e.terms[0][1],
          &e.terms[0][2], &e.terms[1][0], &e.terms[1][1], &e.terms[1][2]};
}

template <typename T>
void Put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // the build's targets are little-endian
  out.append(bytes, sizeof(T));
}

template <typename T>
T Get(std::string_view bytes, size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

}  // namespace

std::string EncodeSatelliteTables(const std::vector<SatelliteTable>& tables) {
  std::string out(kMagic, sizeof kMagic);
  Put<int32_t>(out, static_cast<int32_t>(tables.size()));
  int64_t offset = static_cast<int64_t>(sizeof kMagic + 4 + kEntrySize * tables.size());
  for (const SatelliteTable& t : tables) {
    Put<int16_t>(out, t.planet);
    Put<int16_t>(out, t.moon);
    Put<int32_t>(out, t.degree);
    Put<int32_t>(out, t.intervals);
    Put<int32_t>(out, 0);
    Put<double>(out, t.start);
    Put<double>(out, t.length);
    Put<int64_t>(out, offset);
    SatelliteElements base = t.base;
    for (double* v : ElementFields(base)) Put<double>(out, *v);
    offset += static_cast<int64_t>(t.coefficients.size() * sizeof(float));
  }
  for (const SatelliteTable& t : tables)
    for (float c : t.coefficients) Put<float>(out, c);
  return out;
}

bool DecodeSatelliteTables(std::string_view bytes, std::vector<SatelliteTable>& tables) {
  tables.clear();
  if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return false;
  const int32_t count = Get<int32_t>(bytes, sizeof kMagic);
  if (count < 0 || count > 1000 || bytes.size() < sizeof kMagic + 4 + kEntrySize * count)
    return false;
  std::vector<SatelliteTable> read;
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = sizeof kMagic + 4 + kEntrySize * i;
    SatelliteTable t;
    t.planet = Get<int16_t>(bytes, at);
    t.moon = Get<int16_t>(bytes, at + 2);
    t.degree = Get<int32_t>(bytes, at + 4);
    t.intervals = Get<int32_t>(bytes, at + 8);
    t.start = Get<double>(bytes, at + 16);
    t.length = Get<double>(bytes, at + 24);
    const int64_t offset = Get<int64_t>(bytes, at + 32);
    size_t field = at + 40;
    for (double* v : ElementFields(t.base)) {
      *v = Get<double>(bytes, field);
      field += 8;
      if (!std::isfinite(*v)) return false;
    }
    if (t.degree < 0 || t.degree > 200 || t.intervals <= 0 || t.intervals > 10000000 ||
        !std::isfinite(t.start) || !(t.length > 0) || !std::isfinite(t.length) || offset < 0)
      return false;
    const uint64_t n = static_cast<uint64_t>(t.intervals) * 3 * (t.degree + 1);
    if (static_cast<uint64_t>(offset) > bytes.size() ||
        n > (bytes.size() - static_cast<uint64_t>(offset)) / sizeof(float))
      return false;
    t.coefficients.resize(n);
    std::memcpy(t.coefficients.data(), bytes.data() + offset, n * sizeof(float));
    read.push_back(std::move(t));
  }
  tables = std::move(read);
  return true;
}

bool EvaluateSatelliteTable(const SatelliteTable& table, double jd, double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0;
  if (!std::isfinite(jd) || table.intervals <= 0) return false;
  const double position = (jd - table.start) / table.length;
  if (!(position >= 0) || position > table.intervals) return false;
  int64_t index = static_cast<int64_t>(std::floor(position));
  if (index >= table.intervals) index = table.intervals - 1;
  const double x = 2 * (position - static_cast<double>(index)) - 1;
  const int n = table.degree + 1;
  const float* c = table.coefficients.data() + index * 3 * n;
  if (!std::isfinite(c[0])) return false;
  for (int k = 0; k < 3; ++k) {
    // Clenshaw's recurrence.
    double b1 = 0, b2 = 0;
    for (int j = n - 1; j >= 1; --j) {
      const double b = 2 * x * b1 - b2 + c[k * n + j];
      b2 = b1;
      b1 = b;
    }
    xyz[k] = x * b1 - b2 + c[k * n];
  }
  double base[3];
  ElementsOffset(table.base, jd, base);
  for (int k = 0; k < 3; ++k) xyz[k] += base[k];
  return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]);
}

}  // namespace tarven
