// The load the start-up steps are measured beside: books of years (bench_company.h) opened,
// then every list read again each round, the steps of every load included.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_company.h"
#include "store/books.h"

namespace bench {

inline void BM_LoadBooks(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    use_company(size);
    const std::unique_ptr<zubo::Books> books = open_books();
    for (auto _ : state) books->loadAll();
    state.counters["sales"] = size;
}

}  // namespace bench
