// Output that goes nowhere, for tests and benchmarks that must not see or pay for what the
// code under test prints.
#ifndef VORSK_TESTS_SUPPORT_NULL_STREAMS_H
#define VORSK_TESTS_SUPPORT_NULL_STREAMS_H

#include <iostream>
#include <streambuf>

namespace vorsk_test {

//! Swallows every character without any buffer to grow, so it allocates nothing.
class NullBuffer : public std::streambuf {
protected:
    int overflow(const int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, const std::streamsize n) override { return n; }
};

//! Sends std::cout and std::cerr to a NullBuffer while it lives.
class NullStreams {
private:
    NullBuffer M_buffer;
    std::streambuf * const M_saved_out;
    std::streambuf * const M_saved_err;

public:
    NullStreams()
        : M_saved_out(std::cout.rdbuf(&M_buffer))
        , M_saved_err(std::cerr.rdbuf(&M_buffer))
    {
    }
    ~NullStreams()
    {
        std::cout.rdbuf(M_saved_out);
        std::cerr.rdbuf(M_saved_err);
    }
    NullStreams(const NullStreams &) = delete;
    NullStreams & operator=(const NullStreams &) = delete;
};

} // namespace vorsk_test

#endif
