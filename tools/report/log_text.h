// Reading a coach's offline client log, plain or gzip-compressed, whole into memory.
#ifndef VORSK_REPORT_LOG_TEXT_H
#define VORSK_REPORT_LOG_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorsk_report {

/*!
  The text of a log, split into its lines the way the coach's replay reads them: at every
  newline, empty lines left out. A last line without its newline was cut short while being
  written; it is dropped and the log counts as ending early.
*/
class LogText {
public:
    //! More than any match writes (a full match is some 15 MB); a guard against bombs.
    static constexpr std::size_t MAX_BYTES = std::size_t(1) << 30;

private:
    std::string M_owned; //!< inflated or given text
    void * M_map = nullptr; //!< a plain file, mapped as it is
    std::size_t M_map_size = 0;
    std::string_view M_text;
    std::vector<std::string_view> M_lines;
    bool M_ended_early = false;
    std::string M_plain_source;
    //! An inflated log is kept as a file of its own, mapped like a plain one.
    std::string M_scratch_dir;

public:
    LogText() = default;
    ~LogText();
    LogText(const LogText &) = delete;
    LogText & operator=(const LogText &) = delete;

    /*!
      Reads the file: a plain one is mapped, a gzip one inflated. On failure returns false
      and sets *error to one line naming the file and what is wrong with it: missing or
      unreadable, empty, not a coach's log, too large.
    */
    bool read(const std::string & path, std::string * error);

    /*!
      Takes a log's bytes as they are (for tests and callers that hold the text). False,
      with *error set, for an empty text or one that is not a coach's log.
    */
    bool assign(std::string text, const std::string & name, std::string * error);

    //! Every line ends with a newline, the last one included.
    std::string_view text() const { return M_text; }
    const std::vector<std::string_view> & lines() const { return M_lines; }
    //! Whether the last line or the compressed stream was cut short.
    bool endedEarly() const { return M_ended_early; }
    /*!
      The absolute path of a plain file whose lines are exactly these (up to its cut last
      line): the log itself, or its inflated copy, which lives as long as this object.
      Empty for a given text.
    */
    const std::string & plainSource() const { return M_plain_source; }

    //! Whether a line starts like a message the server sends a coach.
    static bool isServerMessage(std::string_view line);

private:
    void clear();
    //! Maps a plain file; false with *error.
    bool mapPlain(int fd, std::size_t size, const std::string & path, std::string * error);
    //! Inflates a gzip file (or reads a stream) into a scratch file and maps that.
    bool inflate(const std::string & path, std::string * error);
    //! Splits the text, dropping a cut last line; false with *error when it is no coach log.
    bool split(const std::string & name, std::string * error);
};

} // namespace vorsk_report

#endif
