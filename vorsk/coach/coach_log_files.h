// A coach's log files: where they go, that the folder takes them, that none is ever written
// over, and the record that heads an offline client log.
#ifndef VORSK_COACH_COACH_LOG_FILES_H
#define VORSK_COACH_COACH_LOG_FILES_H

#include <string>
#include <string_view>

namespace vorsk {

/*!
  What the coach agent needs to keep every log: a log of the same name already there (the
  last match's, or a running coach's) is moved aside under a name with its time instead of
  being truncated, and a folder that cannot take files is found before registering. Plain
  functions on paths; nothing is held.
*/
struct CoachLogFiles {
    /*!
      The first line of every offline client log: "(offline_log (version V))", V the protocol
      version the coach registered with, written as a stream writes a double.
    */
    static std::string offlineLogRecord(double version);

    /*!
      The version of a line that is that record; false for any other line (a log recorded
      before the record existed begins with the init reply). Fields after "(version V)"
      inside the record are allowed, for later additions.
    */
    static bool readOfflineLogRecord(std::string_view line, double * version);

    //! The version the offline client log at path was recorded with, from its first line.
    static bool recordedVersion(const std::string & path, double * version);
    //! The same of a log's text in memory: its first line, read as a file's is.
    static bool recordedVersionIn(std::string_view text, double * version);

    /*!
      Moves a file at path aside: to the same name with the file's modification time,
      "-YYYYMMDD-HHMMSS", put before ext when path ends with it ("T-coach.ocl" becomes
      "T-coach-20260301-151203.ocl"), and "-2", "-3", ... after the time when that name is
      taken. True when nothing is left at path: moved_to gets the new name, empty when there
      was no file. False, with why, when it could not be moved (a folder, no permission).
    */
    static bool moveAside(const std::string & path, const std::string & ext, std::string * moved_to,
        std::string * why);

    //! Whether new files can be made in dir (the working directory when empty); why not.
    static bool folderTakesFiles(const std::string & dir, std::string * why);
};

} // namespace vorsk

#endif
