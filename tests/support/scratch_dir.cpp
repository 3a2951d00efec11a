/*
 * Gives a test a directory to write in, deletes it afterwards, and offers helpers to read and
 * search what was written. The process id in the name keeps test processes running side by side
 * apart.
 */
#include <support/scratch_dir.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vorsk_test {

ScratchDir::ScratchDir()
{
    // This is null when no test is running, and the name then ends in "scratch".
    const testing::TestInfo * const info = testing::UnitTest::GetInstance()->current_test_info();
    M_path = testing::TempDir() + "vorsk_" + std::to_string(::getpid()) + "_"
        + (info ? std::string(info->test_suite_name()) + "_" + info->name()
                : std::string("scratch"));
    ::mkdir(M_path.c_str(), 0755);
}

ScratchDir::~ScratchDir()
{
    // rmdir() removes only an empty directory, so the entries have to go first.
    if (DIR * const dir = ::opendir(M_path.c_str())) {
        while (const dirent * const entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                std::remove((M_path + "/" + name).c_str());
            }
        }
        ::closedir(dir);
    }
    ::rmdir(M_path.c_str());
}

std::string readWholeFile(const std::string & path)
{
    std::ifstream in(path);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

bool fileExists(const std::string & path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::size_t countOccurrences(const std::string & text, const std::string & part)
{
    std::size_t n = 0;
    // Stepping by one finds "aa" twice in "aaa"; an empty part counts once per position, so 3 in
    // "ab".
    for (std::size_t pos = text.find(part); pos != std::string::npos;
         pos = text.find(part, pos + 1)) {
        ++n;
    }
    return n;
}

} // namespace vorsk_test
