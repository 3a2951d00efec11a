// The log files of one run of the coach: the offline client log, the debug log and the
// debug drawings.
#ifndef VORSK_COACH_COACH_LOGS_H
#define VORSK_COACH_COACH_LOGS_H

#include <vorsk/common/offline_log_writer.h>
#include <vorsk/game_time.h>
#include <vorsk/reporter.h>

#include <string>
#include <string_view>
#include <vector>

namespace vorsk {

class CoachConfig;
class CoachDebugClient;
class GlobalWorldModel;

/*!
  Opens the logs the configuration asks for, once the server has taken the coach (so that a
  coach the server refuses touches no file), never over an earlier log of the same name
  (moved aside, said in one line; see CoachLogFiles), and remembers them for the end line.
  It records the offline client log from every message it is given and the decisions
  between them, and at each decision writes or drops the debug drawings and flushes the
  debug log. Faults are reported (unit "coach_agent").

  The configuration and the debug client are not owned and must outlive it. Recording
  allocates nothing. Not thread-safe.
*/
class CoachLogs {
private:
    const CoachConfig & M_config;
    CoachDebugClient & M_debug_client;
    ReporterSlot M_reporter;
    OfflineLogWriter M_record;
    std::vector<std::string> M_written;

public:
    CoachLogs(const CoachConfig & config, CoachDebugClient & debug_client);

    void setReporter(Reporter * reporter) { M_reporter.set(reporter); }

    //! Before registering: whether the log folder takes the logs asked for (else one line).
    bool folderUsable();

    //! Switches the debug log's topics the configuration asks for, stamped by clock.
    void setDebugTopics(const GameTime * clock) const;

    /*!
      Once registered: the logs asked for. Online the debug server is connected and the
      offline client log opened, headed by the version record and first_message (the init
      reply); offline (a replay) neither. False (reported) when one cannot be written.
    */
    bool openRegistered(bool online, std::string_view first_message);

    /*!
      The protocol version to replay the log at path with: the one its record names when the
      coach speaks it (said when it differs from one given on the command line), else
      configured.
    */
    double replayVersion(const std::string & path, bool version_given);

    //! One message received, into the offline client log when it is open.
    void record(const std::string_view message) { M_record.record(message); }

    //! A decision: marked in the offline client log when it is asked for.
    void decisionTaken();
    //! Before the policy decides: the world it sees, in the debug log's world topic.
    void logWorld(const GlobalWorldModel & world) const;
    //! After a decision: the debug drawings written or dropped, the debug log flushed.
    void decisionDone(const GlobalWorldModel & world);

    //! At the end of the run: what is recorded is written out.
    void flush() { M_record.flush(); }

    //! The log files this run wrote, in the order they were opened.
    const std::vector<std::string> & written() const { return M_written; }

private:
    //! Whether any log file is asked for (in the mode the options choose).
    bool asked() const;
    //! Moves a file of the log's name aside, said in one line; false (reported) when it stays.
    bool keepAside(const std::string & path, const std::string & ext);
    bool openDebugLog();
    bool openRecord(std::string_view first_message);
    bool openDrawings();
};

} // namespace vorsk

#endif
