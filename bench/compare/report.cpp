/*
 * Formats measured outcomes as two markdown tables, tab-separated chart data and one pass-or-fail
 * answer. The three renderers first collect the library names over all outcomes as columns, then
 * look each library up by name in each outcome, so one that took no part leaves a blank or a
 * question mark and the columns stay aligned. The first timing of an outcome is the reference for
 * ratios and differences, so the two tables need at least one timing per outcome.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace nivra::bench {
namespace {

constexpr const char* kFloorColumn = "floor";
// Shared by both tables; the legend that Report adds beneath them spells the same sign out itself
// and has to change with it.
constexpr const char* kMismatch = " ⚠";

// Columns come in order of first appearance, so the library that leads the first outcome gets the
// first column.
std::vector<std::string> Libraries(const std::vector<Outcome>& outcomes) {
  std::vector<std::string> libraries;
  for (const Outcome& outcome : outcomes) {
    for (const Timing& timing : outcome.timings) {
      if (std::find(libraries.begin(), libraries.end(), timing.library) == libraries.end()) {
        libraries.push_back(timing.library);
      }
    }
  }
  return libraries;
}

const Timing* Find(const Outcome& outcome, const std::string& library) {
  const auto found = std::find_if(outcome.timings.begin(), outcome.timings.end(),
                                  [&library](const Timing& timing) { return timing.library == library; });
  return found == outcome.timings.end() ? nullptr : &*found;
}

// Three significant digits; no exponent from 0.001 up.
std::string Number(double value) {
  char text[32];
  if (value < 1) {
    std::snprintf(text, sizeof text, "%.3g", value);
  } else {
    // The decimals are chosen before rounding: 123.4 gives 123, 12.34 gives 12.3 and 1.234 gives
    // 1.23, while 9.996 becomes 10.00 with a digit more.
    std::snprintf(text, sizeof text, "%.*f", value >= 100 ? 0 : value >= 10 ? 1 : 2, value);
  }
  return text;
}

// Thousands separated by commas; results are never negative.
std::string Grouped(int64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes wherever the number of digits left is a multiple of three: for 1234567, before
    // indexes 1 and 4, giving 1,234,567. A minus sign would be counted as a digit.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string Row(const std::vector<std::string>& cells) {
  std::string row = "|";
  for (const std::string& cell : cells) row += " " + cell + " |";
  return row + "\n";
}

std::string Header(std::vector<std::string> columns) {
  std::string rule = "|";
  for (size_t i = 0; i < columns.size(); ++i) rule += i == 0 ? "---|" : "---:|";
  return Row(columns) + rule + "\n";
}

// Starts at 1 to pass over NIVRAFILL; the result is empty when it ran alone, as in the dither.
std::optional<Timing> FastestPeer(const Outcome& outcome) {
  std::optional<Timing> fastest;
  for (size_t i = 1; i < outcome.timings.size(); ++i) {
    if (!fastest || outcome.timings[i].medianMs < fastest->medianMs) fastest = outcome.timings[i];
  }
  return fastest;
}

// Adds one cell per column in the order TimesTable names them, an empty one where there is no
// figure, as a skipped cell would shift the rest to the left.
std::string TimesRow(const Outcome& outcome, const std::vector<std::string>& libraries) {
  std::vector<std::string> cells{outcome.workload};
  for (const std::string& library : libraries) {
    const Timing* timing = Find(outcome, library);
    cells.push_back(timing ? Number(timing->medianMs) + (timing->outOfTolerance ? kMismatch : "") : "");
  }
  cells.push_back(outcome.floor ? Number(outcome.floor->medianMs) + " " + outcome.floor->library : "");
  const Timing& nivrafill = outcome.timings.front();
  const std::optional<Timing> fastest = FastestPeer(outcome);
  cells.push_back(fastest ? Number(nivrafill.medianMs / fastest->medianMs) + " (" + fastest->library + ")" : "");
  cells.push_back(outcome.floor ? Number(nivrafill.medianMs / outcome.floor->medianMs) : "");
  // Per input vertex and per painted pixel, for workloads that draw polygons.
  const bool draws = outcome.vertices > 0 && nivrafill.result && *nivrafill.result > 0;
  // Milliseconds times 1e6 are nanoseconds: 2 ms over 1,000,000 vertices give 2.00. The draws test
  // also keeps both divisions from a zero count.
  cells.push_back(draws ? Number(1e6 * nivrafill.medianMs / static_cast<double>(outcome.vertices)) : "");
  cells.push_back(draws ? Number(1e6 * nivrafill.medianMs / static_cast<double>(*nivrafill.result)) : "");
  return Row(cells);
}

std::string ResultCell(const Timing& timing, const Timing& reference) {
  std::string cell = Grouped(*timing.result);
  // The reference is recognised by address, so both arguments must come from the same outcome's
  // timings. With 1,030 pixels against 1,000 the cell reads 1,030 (+3.0%); a reference of 0 gets
  // no percentage, as it would be the divisor.
  if (&timing != &reference && *reference.result != 0) {
    char difference[32];
    std::snprintf(
        difference, sizeof difference, " (%+.1f%%)",
        100.0 * static_cast<double>(*timing.result - *reference.result) / static_cast<double>(*reference.result));
    cell += difference;
  }
  return cell + (timing.outOfTolerance ? kMismatch : "");
}

std::string ChartCell(const Timing* timing) { return timing ? Number(timing->medianMs) : "?"; }

std::string TabRow(const std::vector<std::string>& cells) {
  std::string row;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) row += '\t';
    row += cells[i];
  }
  return row + '\n';
}

}  // namespace

std::string TimesTable(const std::vector<Outcome>& outcomes) {
  const std::vector<std::string> libraries = Libraries(outcomes);
  std::vector<std::string> columns{"workload (median ms)"};
  columns.insert(columns.end(), libraries.begin(), libraries.end());
  columns.insert(columns.end(), {kFloorColumn, "NIVRAFILL / fastest peer", "NIVRAFILL / floor", "NIVRAFILL ns/vertex",
                                 "NIVRAFILL ns/pixel"});
  std::string table = Header(columns);
  for (const Outcome& outcome : outcomes) table += TimesRow(outcome, libraries);
  return table;
}

std::string ResultsTable(const std::vector<Outcome>& outcomes) {
  const std::vector<std::string> libraries = Libraries(outcomes);
  std::vector<std::string> columns{"workload", "counted", "tolerance"};
  columns.insert(columns.end(), libraries.begin(), libraries.end());
  std::string table = Header(columns);
  for (const Outcome& outcome : outcomes) {
    const Timing& reference = outcome.timings.front();
    // Without a reference result there is nothing to compare, so the dither gets no row.
    if (!reference.result) continue;
    std::vector<std::string> cells{outcome.workload, outcome.resultName, Number(100 * outcome.tolerance) + "%"};
    for (const std::string& library : libraries) {
      const Timing* timing = Find(outcome, library);
      cells.push_back(timing && timing->result ? ResultCell(*timing, reference) : "");
    }
    table += Row(cells);
  }
  return table;
}

std::string ChartData(const std::vector<Outcome>& outcomes) {
  const std::vector<std::string> libraries = Libraries(outcomes);
  std::vector<std::string> header{"workload"};
  header.insert(header.end(), libraries.begin(), libraries.end());
  header.push_back("floor (memcpy+memset, memcpy)");
  std::string data = TabRow(header);
  for (const Outcome& outcome : outcomes) {
    std::vector<std::string> cells{outcome.workload};
    for (const std::string& library : libraries) cells.push_back(ChartCell(Find(outcome, library)));
    cells.push_back(ChartCell(outcome.floor ? &*outcome.floor : nullptr));
    data += TabRow(cells);
  }
  return data;
}

// Looks only at the flags Run set; a timing without a result is not flagged there, and an empty
// list passes.
bool AllWithinTolerance(const std::vector<Outcome>& outcomes) {
  return std::none_of(outcomes.begin(), outcomes.end(), [](const Outcome& outcome) {
    return std::any_of(outcome.timings.begin(), outcome.timings.end(),
                       [](const Timing& timing) { return timing.outOfTolerance; });
  });
}

}  // namespace nivra::bench
