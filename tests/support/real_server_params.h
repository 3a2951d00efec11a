// The real server's parameters and player types, applied for the lifetime of an object.
#ifndef VORSK_TESTS_SUPPORT_REAL_SERVER_PARAMS_H
#define VORSK_TESTS_SUPPORT_REAL_SERVER_PARAMS_H

#include <support/param_guard.h>

#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/common/server_param.h>

#include <vector>

namespace vorsk_test {

/*!
  Applies the captured server_param and player_param messages of the real server (protocol
  14) to the process-wide sets, and restores the previous values on destruction. The 18
  captured player types are put into the process-wide player type set, which keeps them
  (types are never removed; a set that already holds them is left as it is).
*/
class RealServerParams {
private:
    ParamGuard<vorsk::ServerParam> M_server_guard { vorsk::ServerParam::instance() };
    ParamGuard<vorsk::PlayerParam> M_player_guard { vorsk::PlayerParam::instance() };
    std::vector<vorsk::PlayerType> M_types;

public:
    RealServerParams();

    //! The captured types, as read from their messages, indexed by id.
    const std::vector<vorsk::PlayerType> & types() const { return M_types; }

    /*!
      Whether the process-wide set holds exactly the captured types (an earlier test of the
      same process may have filled it with others).
    */
    bool typeSetHoldsThem() const;
};

} // namespace vorsk_test

#endif
