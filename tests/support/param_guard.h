// Puts a process-wide parameter set back as it was, so that tests sharing one process
// do not see each other's messages.
#ifndef VORSK_TESTS_SUPPORT_PARAM_GUARD_H
#define VORSK_TESTS_SUPPORT_PARAM_GUARD_H

#include <vorsk/param/param_map.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vorsk_test {

/*!
  Records the named parameters of a set (ServerParam, PlayerParam) as a parameter
  message and applies that message again on destruction. Members that only the old
  positional format sets are not covered.
*/
template <typename ParamSet> class ParamGuard {
private:
    ParamSet & M_set;
    std::string M_message;

public:
    explicit ParamGuard(ParamSet & set)
        : M_set(set)
    {
        std::ostringstream os;
        os.precision(17); // doubles printed by the entities keep only six digits
        os << "(saved";
        for (const vorsk::ParamPtr & p : set.paramMap().parameters()) {
            os << " (" << p->longName() << ' ';
            p->printValue(os);
            os << ')';
        }
        os << ')';
        M_message = os.str();
    }

    ~ParamGuard() { M_set.parse(M_message.c_str(), 14.0); }

    ParamGuard(const ParamGuard &) = delete;
    ParamGuard & operator=(const ParamGuard &) = delete;
};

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
