// An offline client log as it is recorded: what the server said, and where the agent decided.
#ifndef VORSK_COMMON_OFFLINE_LOG_WRITER_H
#define VORSK_COMMON_OFFLINE_LOG_WRITER_H

#include <fstream>
#include <string>
#include <string_view>

namespace vorsk {

/*!
  Writes the offline client log of a live run: every message received, as text after
  inflating, one line each, and a "(think)" line at each decision. A "(think)" the server
  sends is not recorded as a message, so the record's "(think)" lines are exactly the
  decisions and a replay (OfflineLogReader) decides where the live agent did, after
  everything it had read.

  Messages are written without flushing; openings and decisions flush, and so does the
  end of the writer. Not thread-safe.
*/
class OfflineLogWriter {
public:
    //! The line that marks a decision.
    static constexpr const char * THINK = "(think)";

private:
    std::ofstream M_out;
    //! The record is open (asked at every message, so kept apart from the stream).
    bool M_open = false;

public:
    OfflineLogWriter() = default;
    ~OfflineLogWriter();
    OfflineLogWriter(const OfflineLogWriter &) = delete;
    OfflineLogWriter & operator=(const OfflineLogWriter &) = delete;

    /*!
      Records into path, truncating it (whoever must keep a file of that name moves it aside
      first), beginning with first_record and then last_message, each a line of its own
      when it is not empty (the answer that made the recording start). Closes the record
      made before. False when the file cannot be opened.
    */
    bool open(
        const std::string & path, std::string_view first_record, std::string_view last_message);
    bool isOpen() const { return M_open; }

    //! One message received; a "(think)" is left out. Nothing without an open record.
    void record(const std::string_view message)
    {
        if (M_open) {
            write(message);
        }
    }
    //! A decision point. Nothing without an open record.
    void recordThink();
    //! Writes out what is recorded so far.
    void flush();

private:
    void write(std::string_view message);
};

} // namespace vorsk

#endif
