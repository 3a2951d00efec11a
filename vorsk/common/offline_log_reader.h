// An offline client log read back for a replay: one recorded message per line.
#ifndef VORSK_COMMON_OFFLINE_LOG_READER_H
#define VORSK_COMMON_OFFLINE_LOG_READER_H

#include <vorsk/common/message_source.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

namespace vorsk {

/*!
  The recorded messages of an offline client log (see OfflineLogWriter), from a file or
  from a text in memory, one line each, in order; empty lines are skipped, and a line ends
  at its newline (which is not part of the message). The record's "(think)" lines come as
  messages too: they mark where the live agent decided.

  Reading allocates nothing once the longest line has been read. Not thread-safe.
*/
class OfflineLogReader : public MessageSource {
private:
    std::ifstream M_file;
    std::string_view M_text;
    std::size_t M_pos;
    bool M_in_memory;
    std::string M_line;

public:
    //! Nothing to read until open() or assign().
    OfflineLogReader();
    //! The lines of text, which is not copied: it must outlive the reader's use.
    explicit OfflineLogReader(std::string_view text);
    OfflineLogReader(const OfflineLogReader &) = delete;
    OfflineLogReader & operator=(const OfflineLogReader &) = delete;

    //! Reads the file at path from its first line (what was read before is dropped); false
    //! when it cannot be opened.
    bool open(const std::string & path);
    //! Reads the lines of text from the first (not copied: it must outlive the reader's use).
    void assign(std::string_view text);

    //! The next non-empty line into message(): its length; 0 at the end (or a read fault).
    int recvMessage() override;
    const std::string & message() const override { return M_line; }
};

} // namespace vorsk

#endif
