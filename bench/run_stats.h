// Helpers of the scripted scale runs: how many runs, and their median.
#pragma once

#include <algorithm>
#include <vector>

#include <QString>

namespace lirra::bench {

// The number of runs from the first argument, at least 1; `fallback` without one.
inline int RunsFromArguments(int argc, char** argv, int fallback) {
    return argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : fallback;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace lirra::bench
