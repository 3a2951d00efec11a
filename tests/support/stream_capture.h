// The capture of what the code under test prints on the standard streams.
#ifndef VORSK_TESTS_SUPPORT_STREAM_CAPTURE_H
#define VORSK_TESTS_SUPPORT_STREAM_CAPTURE_H

#include <string>

namespace vorsk_test {

//! Captures what the code under test writes to the standard output and error streams.
class Output {
private:
    bool M_on = false;
    std::string M_out;
    std::string M_err;

public:
    Output() { start(); }
    ~Output() { stop(); }
    void start();
    void stop();
    const std::string & out();
    const std::string & err();
};

} // namespace vorsk_test

#endif
