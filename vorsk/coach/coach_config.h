// Every setting of the coach program, with its default and its option name.
#ifndef VORSK_COACH_COACH_CONFIG_H
#define VORSK_COACH_COACH_CONFIG_H

#include <string>

namespace vorsk {

class ParamMap;

/*!
  The coach's settings: how to reach and register with the server, which optional
  features to use, the team logo and the debug outputs. The constructor sets the
  defaults; createParamMap() makes each setting an option, so that the configuration
  file and then the command line can change it during start-up. Read-only afterwards, but
  for the protocol version an offline replay takes from its log (setVersion). A program
  that drives an agent by messages may instead make the few settings it needs in code
  (the set... operations) and hand them over with CoachAgent::configure.
*/
class CoachConfig {
private:
    std::string M_team_name;
    std::string M_coach_name;
    double M_version;
    bool M_use_coach_name;

    int M_interval_msec;
    int M_server_wait_seconds;
    int M_register_wait_seconds;

    std::string M_rcssserver_host;
    int M_rcssserver_port;

    int M_compression;

    bool M_use_eye;
    bool M_hear_say;
    bool M_analyze_player_type;
    bool M_use_advise;
    bool M_use_freeform;
    bool M_use_hetero;

    bool M_use_team_graphic;
    std::string M_team_graphic_file;
    int M_max_team_graphic_per_cycle;

    bool M_quiet;

    bool M_debug;
    std::string M_log_dir;

    bool M_debug_server_connect;
    bool M_debug_server_logging;
    std::string M_debug_server_host;
    int M_debug_server_port;

    bool M_offline_logging;
    std::string M_offline_log_ext;
    bool M_offline_client_mode;

    std::string M_debug_log_ext;

    // Topics of the text debug log; the k-th (from 0) selects topic bit 2^k when debug is on.
    bool M_debug_system;
    bool M_debug_sensor;
    bool M_debug_world;
    bool M_debug_action;
    bool M_debug_intercept;
    bool M_debug_kick;
    bool M_debug_hold;
    bool M_debug_dribble;
    bool M_debug_pass;
    bool M_debug_cross;
    bool M_debug_shoot;
    bool M_debug_clear;
    bool M_debug_block;
    bool M_debug_mark;
    bool M_debug_positioning;
    bool M_debug_role;
    bool M_debug_plan;
    bool M_debug_team;
    bool M_debug_communication;
    bool M_debug_analyzer;
    bool M_debug_action_chain;

    // How the opponents' player types are analysed; a group of its own, after the others.
    bool M_precise_type_analysis;

public:
    static constexpr const char * ANALYSIS_GROUP_NAME = "Analysis options";

    CoachConfig();

    /*!
      Registers every setting as an option of param_map; values change only when parsed.
      The map points into this config, which must outlive it.
    */
    void createParamMap(ParamMap & param_map);
    //! Registers the settings of the "Analysis options" group into param_map (the same holds).
    void createAnalysisParamMap(ParamMap & param_map);

    // clang-format off
    const std::string & teamName() const { return M_team_name; }
    const std::string & coachName() const { return M_coach_name; }
    const double & version() const { return M_version; }
    bool useCoachName() const { return M_use_coach_name; }

    int intervalMSec() const { return M_interval_msec; }
    int serverWaitSeconds() const { return M_server_wait_seconds; }
    //! How long the registration is asked for again while the server is silent or says no_such_team.
    int registerWaitSeconds() const { return M_register_wait_seconds; }

    const std::string & host() const { return M_rcssserver_host; }
    int port() const { return M_rcssserver_port; }

    int compression() const { return M_compression; }

    bool useEye() const { return M_use_eye; }
    bool hearSay() const { return M_hear_say; }
    bool analyzePlayerType() const { return M_analyze_player_type; }
    bool useAdvise() const { return M_use_advise; }
    bool useFreeform() const { return M_use_freeform; }
    bool useHetero() const { return M_use_hetero; }

    bool useTeamGraphic() const { return M_use_team_graphic; }
    const std::string & teamGraphicFile() const { return M_team_graphic_file; }
    int maxTeamGraphicPerCycle() const { return M_max_team_graphic_per_cycle; }

    //! Only the start and end lines, warnings and errors on the standard streams.
    bool quiet() const { return M_quiet; }

    bool debug() const { return M_debug; }
    const std::string & logDir() const { return M_log_dir; }

    bool debugServerConnect() const { return M_debug_server_connect; }
    bool debugServerLogging() const { return M_debug_server_logging; }
    const std::string & debugServerHost() const { return M_debug_server_host; }
    int debugServerPort() const { return M_debug_server_port; }

    bool offlineLogging() const { return M_offline_logging; }
    const std::string & offlineLogExt() const { return M_offline_log_ext; }
    bool offlineClientMode() const { return M_offline_client_mode; }

    const std::string & debugLogExt() const { return M_debug_log_ext; }

    bool debugSystem() const { return M_debug_system; }
    bool debugSensor() const { return M_debug_sensor; }
    bool debugWorld() const { return M_debug_world; }
    bool debugAction() const { return M_debug_action; }
    bool debugIntercept() const { return M_debug_intercept; }
    bool debugKick() const { return M_debug_kick; }
    bool debugHold() const { return M_debug_hold; }
    bool debugDribble() const { return M_debug_dribble; }
    bool debugPass() const { return M_debug_pass; }
    bool debugCross() const { return M_debug_cross; }
    bool debugShoot() const { return M_debug_shoot; }
    bool debugClear() const { return M_debug_clear; }
    bool debugBlock() const { return M_debug_block; }
    bool debugMark() const { return M_debug_mark; }
    bool debugPositioning() const { return M_debug_positioning; }
    bool debugRole() const { return M_debug_role; }
    bool debugPlan() const { return M_debug_plan; }
    bool debugTeam() const { return M_debug_team; }
    bool debugCommunication() const { return M_debug_communication; }
    bool debugAnalyzer() const { return M_debug_analyzer; }
    bool debugActionChain() const { return M_debug_action_chain; }

    bool preciseTypeAnalysis() const { return M_precise_type_analysis; }
    // clang-format on

    /*!
      The replay of an offline client log plays at the protocol version the match was
      recorded at, whatever was configured; the only change made after start-up.
    */
    void setVersion(const double version) { M_version = version; }

    // ---- settings made in code, for CoachAgent::configure ---------------------------
    //! The team the coach registers for, and whose players it hears.
    void setTeamName(const std::string & name) { M_team_name = name; }
    //! The precise type analysis instead of the default one.
    void setPreciseTypeAnalysis(const bool precise) { M_precise_type_analysis = precise; }
    //! A replay of a recorded match: nothing is said to a server, time over ends nothing.
    void setOfflineClientMode(const bool offline) { M_offline_client_mode = offline; }

private:
    void setDefaultParam();
};

/*!
  The options of the coach program itself, parsed before its settings: "help" and the
  path of the configuration file. Their map is the group named "System options", which
  the help text shows before the "Coach options" group.
*/
struct CoachSystemOptions {
    static constexpr const char * GROUP_NAME = "System options";

    bool help_ = false;
    std::string coach_config_file_;

    //! Registers "help" and "coach-config" bound to the two fields.
    void createParamMap(ParamMap & param_map);
};

} // namespace vorsk

#endif
