// The manual page and the usage text against the parser's option tables:
// every option the parser accepts must be documented in both, so that a new
// option cannot be added without them.
#include "driver/driver.h"

#include <gtest/gtest.h>
#include <getopt.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_source_file(const char *relative)
{
    const char *src = getenv("PACSIFT_SOURCE_DIR");
    std::ifstream in(std::string(src != nullptr ? src : ".") + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The options the manual's option list describes: every "Fl" word of its
// ".It" lines, as "-x" or "--long-name".
std::set<std::string> manual_options(const std::string &page)
{
    std::set<std::string> found;
    std::istringstream lines(page);
    std::string line;
    bool in_options = false;
    while (std::getline(lines, line)) {
        if (line.rfind(".Sh ", 0) == 0)
            in_options = line == ".Sh OPTIONS";
        if (!in_options || line.rfind(".It ", 0) != 0)
            continue;
        std::istringstream words(line);
        std::string word;
        bool flag = false;
        while (words >> word) {
            if (flag)
                found.insert(std::string("-").append(word));
            flag = word == "Fl";
        }
    }
    return found;
}

// Letters of the short-option string that the parser hands to a handler.
// "Y" stands in the string but is refused as an unknown option (checked
// below), so it is no option to document.
std::vector<char> accepted_letters()
{
    std::vector<char> letters;
    for (const char *p = short_option_string(); *p != '\0'; ++p)
        if (*p != ':' && *p != 'Y')
            letters.push_back(*p);
    return letters;
}

std::string usage_text()
{
    ::testing::internal::CaptureStderr();
    print_usage();
    return ::testing::internal::GetCapturedStderr();
}

// The usage text names a letter in its cluster of flags without argument
// "[-aAb...]" or as "[ -x arg ]".
bool usage_names_letter(const std::string &usage, char letter)
{
    size_t open = usage.find("[-");
    size_t close = usage.find(']', open);
    size_t at = usage.find(letter, open);
    if (open != std::string::npos && close != std::string::npos && at < close)
        return true;
    return usage.find(std::string("[ -") + letter + " ") != std::string::npos;
}

TEST(Manual, DocumentsEveryOptionOfTheParser)
{
    const std::string page = read_source_file("doc/pacsift.1");
    ASSERT_FALSE(page.empty()) << "doc/pacsift.1 not found (PACSIFT_SOURCE_DIR)";
    const std::set<std::string> documented = manual_options(page);
    for (char letter : accepted_letters())
        EXPECT_TRUE(documented.count(std::string("-") + letter)) << "-" << letter << " is not in the manual";
    for (const option *o = long_option_table(); o->name != nullptr; ++o)
        EXPECT_TRUE(documented.count(std::string("--") + o->name)) << "--" << o->name << " is not in the manual";
    // And nothing documented that the parser does not take.
    for (const std::string &name : documented) {
        bool known = false;
        if (name.size() == 2)
            for (char letter : accepted_letters())
                known = known || name[1] == letter;
        for (const option *o = long_option_table(); o->name != nullptr; ++o)
            known = known || name == std::string("--") + o->name;
        EXPECT_TRUE(known) << name << " is in the manual but not in the parser";
    }
}

TEST(Manual, UsageTextNamesEveryOption)
{
    const std::string usage = usage_text();
    // -m is accepted only to say that it is ignored; the usage text lists the
    // options that do something.
    for (char letter : accepted_letters()) {
        if (letter != 'm') {
            EXPECT_TRUE(usage_names_letter(usage, letter)) << "-" << letter << " is not in the usage text";
        }
    }
    // A long option with a letter is named by its letter; one without, by
    // its name.
    for (const option *o = long_option_table(); o->name != nullptr; ++o) {
        if (o->val < 128) {
            EXPECT_TRUE(usage_names_letter(usage, char(o->val))) << "--" << o->name << " (-" << char(o->val) << ")";
        } else {
            EXPECT_NE(usage.find(std::string("[ --") + o->name), std::string::npos) << "--" << o->name;
        }
    }
}

// The words of the bash completion's list for -T: the quoted text after "-T)".
std::set<std::string> completion_packet_types(const std::string &script)
{
    std::set<std::string> words;
    size_t at = script.find("\n    -T)");
    if (at == std::string::npos)
        return words;
    size_t open = script.find('"', at);
    size_t close = script.find('"', open + 1);
    std::istringstream list(script.substr(open + 1, close - open - 1));
    for (std::string w; list >> w;)
        words.insert(w);
    return words;
}

// The same from the zsh completion: the parenthesised list of the -T spec.
std::set<std::string> zsh_packet_types(const std::string &script)
{
    std::set<std::string> words;
    size_t at = script.find("'-T+[");
    if (at == std::string::npos)
        return words;
    size_t open = script.find(":(", at);
    size_t close = script.find(')', open);
    std::istringstream list(script.substr(open + 2, close - open - 2));
    for (std::string w; list >> w;)
        words.insert(w);
    return words;
}

TEST(Manual, PacketTypesInTheManualAndTheCompletion)
{
    const std::string page = read_source_file("doc/pacsift.1");
    const std::set<std::string> completed = completion_packet_types(read_source_file("completion/pacsift.bash"));
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(completed.empty()) << "no -T list in completion/pacsift.bash";
    size_t list = page.find(".Ss Packet types");
    ASSERT_NE(list, std::string::npos);
    std::set<std::string> parsed;
    for (const char *const *name = packet_type_names(); *name != nullptr; ++name) {
        parsed.insert(*name);
        EXPECT_NE(page.find(std::string("\n.It Cm ") + *name + "\n", list), std::string::npos)
            << "-T " << *name << " is not in the manual";
    }
    EXPECT_EQ(completed, parsed) << "the bash completion's -T list differs from the parser's";
    EXPECT_EQ(zsh_packet_types(read_source_file("completion/_pacsift")), parsed)
        << "the zsh completion's -T list differs from the parser's";
}

TEST(Manual, UnhandledLetterInTheOptionStringIsRefused)
{
    char prog[] = "pacsift", opt[] = "-Y";
    char *argv[] = {prog, opt, nullptr};
    EXPECT_EXIT(
        {
            dissect_context ctx{};
            driver_options opts{};
            init_dissect_context(&ctx);
            init_driver_options(&opts);
            parse_command_line(&ctx, &opts, 2, argv);
        },
        ::testing::ExitedWithCode(1), "Usage:");
}

} // namespace
