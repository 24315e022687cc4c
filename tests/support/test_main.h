// The entry of every test executable, where each module's test files are linked together: the
// tests of one file are chosen by --vx_test_file=NAME (the file's name without folder or
// extension), beside any --gtest_filter, so that each file still runs alone in its own process.
#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace vx_test {

// Registers a global environment that is set up only when a test of one of the files that asked
// for it runs, so that what one file needs for its whole run (a game started, the collector's
// roots) neither costs nor changes the tests of the other files linked beside it. Call it once per
// file, from the test file itself, with __FILE__: a test file may compile in a unity batch with
// others, where neither __BASE_FILE__ nor a header included once names it. Calls with the same
// Env type share one environment.
template <class Env>
bool FileEnvironment(const char* file);

// What FileEnvironment builds on: the environment of one type, wrapped once per executable.
class FilesEnvironment : public ::testing::Environment {
public:
    // GoogleTest deletes the environments it holds at exit, and with this one the one it wraps.
    explicit FilesEnvironment(::testing::Environment* inner) : inner_(inner) {}
    void AddFile(const char* file);
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<::testing::Environment> inner_;
    const char* files_[64] = {};
    int fileCount_ = 0;
    bool active_ = false;
};

template <class Env>
bool FileEnvironment(const char* file)
{
    static FilesEnvironment* const env =
        static_cast<FilesEnvironment*>(::testing::AddGlobalTestEnvironment(new FilesEnvironment(new Env)));
    env->AddFile(file);
    return true;
}

}  // namespace vx_test
