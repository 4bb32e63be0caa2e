// The processor time the calling thread has used: a measure of work that other load on the
// machine does not lengthen, as it lengthens the wall clock's.
#pragma once

#include <time.h>

namespace quillora::test {

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The least thread time of `runs` calls of run().
template <class Run>
double BestCpuSeconds(int runs, const Run& run) {
  double best = 1e9;
  for (int k = 0; k < runs; ++k) {
    const double start = ThreadCpuSeconds();
    run();
    const double spent = ThreadCpuSeconds() - start;
    if (spent < best) best = spent;
  }
  return best;
}

}  // namespace quillora::test
