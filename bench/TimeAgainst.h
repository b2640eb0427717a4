#pragma once
// Times a subject against a plain baseline, both run once per iteration in the same run, and
// reports the counters "ratio" (the subject's time over the plain time) and "seconds" (the
// subject's own time per run), so that the figure holds on a noisy machine.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

template <typename Plain, typename Subject>
void timeAgainst(benchmark::State& state, Plain plain, Subject subject) {
    double plainTotal = 0, subjectTotal = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        plain();
        plainTotal += static_cast<double>(t.nsecsElapsed());
        t.restart();
        subject();
        subjectTotal += static_cast<double>(t.nsecsElapsed());
    }
    state.counters["ratio"] = subjectTotal / plainTotal;
    state.counters["seconds"] = subjectTotal / 1e9 / static_cast<double>(state.iterations());
}
