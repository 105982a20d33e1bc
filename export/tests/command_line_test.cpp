#include "export/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace karvel::exporter {
namespace {

ParsedCommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "karvel-export");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OptionsInEachSpelling) {
  struct Case {
    const char* name;
    std::vector<const char*> args;
    const char* format;
    const char* output;
    const char* directory;
    CodePage page;
    bool quiet;
  } cases[] = {
      {"defaults", {"A.DWG"}, "json", "", "", CodePage::cp437, false},
      {"separate values", {"-f", "dxf", "-o", "a.dxf", "A.DWG"}, "dxf", "a.dxf", "", CodePage::cp437, false},
      {"attached values", {"-fdxf", "-oa.dxf", "A.DWG"}, "dxf", "a.dxf", "", CodePage::cp437, false},
      {"long options", {"--format=jsonl", "--output", "all.jsonl", "A.DWG", "B.DWG"}, "jsonl", "all.jsonl", "",
       CodePage::cp437, false},
      {"a cluster", {"-qf", "dxf", "-d", "out", "A.DWG", "B.DWG"}, "dxf", "", "out", CodePage::cp437, true},
      {"code page", {"--codepage", "850", "--quiet", "A.DWG"}, "json", "", "", CodePage::cp850, true},
      {"standard output by name", {"-o", "-", "A.DWG"}, "json", "-", "", CodePage::cp437, false},
      {"a drawing named like an option after --", {"--", "-f"}, "json", "", "", CodePage::cp437, false},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = parse(c.args);
    ASSERT_EQ(parsed.error, "") << c.name;
    EXPECT_EQ(parsed.options.format->name, c.format) << c.name;
    EXPECT_EQ(parsed.options.output, c.output) << c.name;
    EXPECT_EQ(parsed.options.directory, c.directory) << c.name;
    EXPECT_EQ(parsed.options.code_page, c.page) << c.name;
    EXPECT_EQ(parsed.options.quiet, c.quiet) << c.name;
  }
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{}, "no drawing given"},
      {{"-f", "pdf", "A.DWG"}, "unknown format 'pdf' (json, jsonl, dxf, svg, html)"},
      {{"-f"}, "-f needs a value"},
      {{"--codepage=1251", "A.DWG"}, "unknown code page '1251' (437, 850, 1252)"},
      {{"-x", "A.DWG"}, "unknown option '-x'"},
      {{"--frobnicate", "A.DWG"}, "unknown option '--frobnicate'"},
      {{"--quiet=yes", "A.DWG"}, "--quiet takes no value"},
      {{"-o", "a", "-d", "b", "A.DWG"}, "-o and -d exclude each other"},
      {{"A.DWG", "B.DWG"}, "2 drawings need -d DIR (or -f jsonl for one output)"},
      {{"-o", "a.json", "A.DWG", "B.DWG"}, "2 drawings need -d DIR (or -f jsonl for one output)"},
      {{"-f", "jsonl", "-d", "out", "A.DWG"}, "-d does not apply to -f jsonl: its drawings share one output"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error);
}

TEST(CommandLine, HelpAndVersionNeedNoDrawing) {
  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_EQ(parse({"-h"}).error, "");
  EXPECT_TRUE(parse({"--version"}).options.version);
  // Every format of the table is named in the help.
  for (const Format& format : formats()) EXPECT_NE(help_text().find(format.name), std::string::npos);
}

}  // namespace
}  // namespace karvel::exporter
