/*
 * Takes the program's own --vx_test_file option out of the command line, leaves the rest to
 * GoogleTest, and then rewrites the test filter so that only tests from the named source file
 * remain. The rewrite walks the registered tests and keeps those that the filter in force already
 * passes, judged by a local copy of the wildcard rules. Environments tied to files compare the
 * same file stems during set-up, when the filter has been applied, and start what they wrap only
 * if a selected test needs it. The selection must therefore be finished before RUN_ALL_TESTS.
 */
#include "tests/support/test_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A file's name without its folders and extension, as --vx_test_file names it.
std::string_view Stem(std::string_view path)
{
    size_t slash = path.find_last_of('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    // Searched after the folders are gone, so a dot in a folder name does no harm. The first dot
    // counts: "a.b/track.test.cpp" becomes "track".
    size_t dot = path.find('.');
    if (dot != std::string_view::npos) path.remove_suffix(path.size() - dot);
    return path;
}

// GoogleTest's own wildcard rules: '*' any run of characters, '?' any one.
bool Matches(std::string_view pattern, std::string_view name)
{
    // A star first matches nothing; on a later mismatch the scan returns to the latest star and
    // lets it take one character more. For "*ab" on "aab" the star takes nothing, fails at the
    // second 'a', then takes one character and matches.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool MatchesAny(std::string_view patterns, std::string_view name)
{
    while (true) {
        size_t colon = patterns.find(':');
        // Without a colon, substr(0, npos) is the whole remainder, so the last pattern is tested
        // before the loop gives up.
        if (Matches(patterns.substr(0, colon), name)) return true;
        if (colon == std::string_view::npos) return false;
        patterns.remove_prefix(colon + 1);
    }
}

// Whether a filter of the form POSITIVE[-NEGATIVE] lets a test through.
bool FilterPasses(std::string_view filter, std::string_view name)
{
    size_t dash = filter.find('-');
    std::string_view positive = filter.substr(0, dash);
    // An empty positive part lets every name through, so "-Slow.*" means all tests but those of
    // Slow.
    if (!positive.empty() && !MatchesAny(positive, name)) return false;
    return dash == std::string_view::npos || !MatchesAny(filter.substr(dash + 1), name);
}

// Narrows the filter to the tests defined in the file named, among those it already lets through.
void SelectFile(std::string_view file)
{
    const std::string filter = GTEST_FLAG_GET(filter);
    std::string chosen;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            if (Stem(info.file()) != file) continue;
            std::string name = std::string(info.test_suite_name()) + "." + info.name();
            if (!FilterPasses(filter, name)) continue;
            if (!chosen.empty()) chosen += ':';
            chosen += name;
        }
    }
    // No test at all is chosen by a negative filter that matches everything.
    GTEST_FLAG_SET(filter, chosen.empty() ? "-*" : chosen);
}

}  // namespace

namespace vx_test {

void FilesEnvironment::AddFile(const char* file)
{
    // Stopping here is better than dropping the file, whose tests would then run without their
    // environment.
    if (fileCount_ == static_cast<int>(std::size(files_))) {
        std::fprintf(stderr, "test_main: too many files share one environment\n");
        std::abort();
    }
    // Only the pointer is kept, so the name must outlive the run, as a __FILE__ literal does.
    files_[fileCount_++] = file;
}

void FilesEnvironment::SetUp()
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count() && !active_; ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count() && !active_; ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            // Tests the filter left out do not count, so choosing one file does not start the
            // environments of the others.
            if (!info.should_run()) continue;
            for (int f = 0; f < fileCount_ && !active_; ++f) active_ = Stem(info.file()) == Stem(files_[f]);
        }
    }
    if (active_) inner_->SetUp();
}

void FilesEnvironment::TearDown()
{
    // The wrapped environment is torn down only if its SetUp was called.
    if (active_) inner_->TearDown();
}

}  // namespace vx_test

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string file;
    constexpr std::string_view flag = "--vx_test_file=";
    for (auto it = args.begin(); it != args.end();) {
        if (std::string_view(*it).starts_with(flag)) {
            file = std::string_view(*it).substr(flag.size());
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    // Counted before the closing null pointer is added, which argv has by convention but argc
    // leaves out.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    ::testing::InitGoogleTest(&count, args.data());
    // Must follow InitGoogleTest, which reads --gtest_filter: SelectFile narrows that filter, and
    // parsing it later would overwrite the selection.
    if (!file.empty()) SelectFile(file);
    return RUN_ALL_TESTS();
}
