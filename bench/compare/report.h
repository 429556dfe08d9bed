// Turns the outcomes into a markdown report and the data of the bar chart.
#ifndef NIVRA_BENCH_REPORT_H
#define NIVRA_BENCH_REPORT_H

#include "runner.h"

#include <string>
#include <vector>

namespace nivra::bench {

// Median milliseconds per library and workload, the floor, and NIVRAFILL's
// ratio to the fastest peer and to the floor, its time per input vertex and per
// painted pixel; results off tolerance marked.
std::string TimesTable(const std::vector<Outcome>& outcomes);

// Each library's result (pixels painted, points inside) and its difference
// from NIVRAFILL's.
std::string ResultsTable(const std::vector<Outcome>& outcomes);

// Tab-separated: a header of library names, then one row per workload with
// its median milliseconds, "?" where a library took no part.
std::string ChartData(const std::vector<Outcome>& outcomes);

bool AllWithinTolerance(const std::vector<Outcome>& outcomes);

}  // namespace nivra::bench

#endif
