// Every input that ever broke a reader (tests/fixtures/<target>) and every
// fuzzer seed (fuzz/corpus/<target>) goes through the fuzz target once more:
// a broken promise stops the process, and the sanitized build sees what the
// readers do with them.
#include "targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::filesystem::path> InputsOf(const std::string& target)
{
    std::vector<std::filesystem::path> inputs;
    const std::filesystem::path source(PLUMWIK_SOURCE_DIR);
    for (const auto& folder : {source / "tests" / "fixtures" / target, source / "fuzz" / "corpus" / target}) {
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<uint8_t> BytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KeptInputs : public testing::TestWithParam<size_t> {};

TEST_P(KeptInputs, PassThroughTheirReaderWithEveryPromiseKept)
{
    const fuzz::Target& target = fuzz::kTargets[GetParam()];
    const std::vector<std::filesystem::path> inputs = InputsOf(target.name);
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << target.name;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::vector<uint8_t> bytes = BytesOf(input);
        target.run(bytes.data(), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, KeptInputs, testing::Range<size_t>(0, fuzz::kTargetCount),
                         [](const testing::TestParamInfo<size_t>& info) { return std::string(fuzz::kTargets[info.param].name); });

}  // namespace
