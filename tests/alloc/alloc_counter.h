// Counts heap allocations in a test program (link tests/alloc/alloc_counter.cpp into it).
#ifndef VORSK_TEST_ALLOC_COUNTER_H
#define VORSK_TEST_ALLOC_COUNTER_H

#include <cstddef>

namespace vorsk_test {

/*!
  How many heap allocations the process has made so far: every form of operator new,
  and, when countsMalloc() is true, malloc, calloc, realloc and the aligned C forms
  (which zlib and other C code use).
*/
std::size_t allocationCount();

//! False under AddressSanitizer, which owns malloc; operator new is counted always.
bool countsMalloc();

} // namespace vorsk_test

#endif
