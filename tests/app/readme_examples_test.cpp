// The examples of the README's "Scripting" section: every command of a `console` block is run
// from the top of the repository with the build's bam-workbench first on the path, and must print
// exactly the lines the README shows under it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Example {
    std::string command;
    std::string output;
};

std::vector<Example> ScriptingExamples(const std::string& readme) {
    const size_t start = readme.find("\n## Scripting\n");
    const size_t end = readme.find("\n## ", start + 1);
    std::istringstream section(readme.substr(start, end - start));
    std::vector<Example> examples;
    bool inBlock = false;
    for (std::string line; std::getline(section, line);) {
        if (line == "```console") {
            inBlock = true;
        } else if (line == "```") {
            inBlock = false;
        } else if (inBlock && line.rfind("$ ", 0) == 0) {
            examples.push_back({line.substr(2), ""});
        } else if (inBlock && !examples.empty()) {
            examples.back().output += line + "\n";
        }
    }
    return examples;
}

std::string RunCommand(const std::string& command) {
    const std::string program = BAM_EXECUTABLE;
    const std::string folder = program.substr(0, program.rfind('/'));
    const std::string line = "cd '" BAM_SOURCE_DIR "' && PATH='" + folder + "':\"$PATH\" " + command + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

TEST(ReadmeExamples, PrintWhatTheyShow) {
    std::ifstream file(BAM_SOURCE_DIR "/README.md", std::ios::binary);
    const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<Example> examples = ScriptingExamples(readme);
    ASSERT_FALSE(examples.empty()) << "no console examples in the Scripting section";
    for (const Example& example : examples) {
        EXPECT_EQ(RunCommand(example.command), example.output) << example.command;
    }
}

}  // namespace
