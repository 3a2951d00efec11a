// A directory of its own for the files one test writes, and small readers of them.
#ifndef VORSK_TESTS_SUPPORT_SCRATCH_DIR_H
#define VORSK_TESTS_SUPPORT_SCRATCH_DIR_H

#include <cstddef>
#include <string>

namespace vorsk_test {

/*!
  A fresh directory under the test temporary directory, named after the process and the
  running test; it is removed with every file in it when the object goes.
*/
class ScratchDir {
private:
    std::string M_path;

public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir & operator=(const ScratchDir &) = delete;

    //! Without a trailing slash.
    const std::string & path() const { return M_path; }
};

//! The whole content of a file; empty when it cannot be read.
std::string readWholeFile(const std::string & path);

//! Whether the path names an existing file or directory.
bool fileExists(const std::string & path);

//! How often part occurs in text (overlapping occurrences count).
std::size_t countOccurrences(const std::string & text, const std::string & part);

} // namespace vorsk_test

#endif
