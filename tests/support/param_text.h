// A parameter set's values as text, and a parameter message applied with its reports caught.
#ifndef VORSK_TESTS_SUPPORT_PARAM_TEXT_H
#define VORSK_TESTS_SUPPORT_PARAM_TEXT_H

#include <vorsk/param/param_map.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vorsk_test {

//! Every named parameter of a set as "name<TAB>value" lines, doubles to the last digit.
template <typename ParamSet> std::string paramValues(const ParamSet & set)
{
    std::ostringstream os;
    os.precision(17);
    set.paramMap().printValues(os);
    return os.str();
}

/*!
  Applies one parameter message to a set (ServerParam, PlayerParam) and returns its
  result; what the set reported on stderr goes to *err.
*/
template <typename ParamSet>
bool parseCaptured(ParamSet & set, const std::string & msg, const double version, std::string * err)
{
    testing::internal::CaptureStderr();
    const bool ok = set.parse(msg.c_str(), version);
    *err = testing::internal::GetCapturedStderr();
    return ok;
}

} // namespace vorsk_test

#endif
