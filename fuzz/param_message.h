// The body shared by the two parameter-message targets.
#ifndef VORSK_FUZZ_PARAM_MESSAGE_H
#define VORSK_FUZZ_PARAM_MESSAGE_H

#include "fuzz_support.h"
#include "queries.h"

#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>
#include <vorsk/param/param_map.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace vorsk_fuzz {

/*!
  The named parameters of a process-wide set (ServerParam, PlayerParam) as they were at the
  first call, written back on every later call, so that each input starts from the same
  values and a crash reproduces from its input alone.
*/
template <typename ParamSet> void restoreParams(ParamSet & set)
{
    static const std::string saved = [&set] {
        std::ostringstream os;
        os.precision(17);
        os << "(saved";
        for (const auto & p : set.paramMap().parameters()) {
            os << " (" << p->longName() << ' ';
            p->printValue(os);
            os << ')';
        }
        os << ')';
        return os.str();
    }();
    set.parse(saved.c_str(), 14.0);
}

/*!
  Applies the input as one parameter message of the given protocol version to the server
  set (even first byte) or the player set (odd first byte), starting from the same values
  for every input. After a server message the coach rebuilds its default player type
  from the new values, so that runs here too.
*/
inline void applyParamMessage(const std::uint8_t * data, std::size_t size, const double version)
{
    quietStreams();
    vorsk::ServerParam & sp = vorsk::ServerParam::instance();
    vorsk::PlayerParam & pp = vorsk::PlayerParam::instance();
    restoreParams(sp);
    restoreParams(pp);

    unsigned char selector = 0;
    if (!takeSelector(data, size, &selector)) {
        return;
    }
    const std::string msg(asText(data, size));
    if (selector & 1) {
        pp.parse(msg.c_str(), version);
    } else {
        sp.parse(msg.c_str(), version);
        vorsk::PlayerTypeSet::instance().resetDefaultType();
        askServerParam(sp);
        askType(vorsk::PlayerTypeSet::i().dummyType());
    }
}

} // namespace vorsk_fuzz

#endif
