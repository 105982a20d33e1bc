/*
 * Feeds argument lists to parse_command_line and checks the options it fills in or the exact error
 * text it gives back. The tests are tables of cases run through one helper, parse, which supplies
 * the program name. No drawing is opened here, so names such as A.DWG need not exist.
 */
#include "export/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace karvel::exporter {
namespace {

// The vector is taken by value because the program name goes in front as argv[0], where a C
// command line has it. The strings are literals, so pointers to them stay valid after this vector
// is gone.
ParsedCommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "karvel-export");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OptionsInEachSpelling) {
  // Fields left at "" or false state the default, so a case also checks that an option it does not
  // give stays untouched. In the cluster case -qf is -q followed by -f, whose value is the next
  // argument.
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
    // A fatal check, since the next line follows the format pointer, and a failed parse need not
    // have set it.
    ASSERT_EQ(parsed.error, "") << c.name;
    EXPECT_EQ(parsed.options.format->name, c.format) << c.name;
    EXPECT_EQ(parsed.options.output, c.output) << c.name;
    EXPECT_EQ(parsed.options.directory, c.directory) << c.name;
    EXPECT_EQ(parsed.options.code_page, c.page) << c.name;
    EXPECT_EQ(parsed.options.quiet, c.quiet) << c.name;
  }
}

TEST(CommandLine, PictureSettings) {
  const ParsedCommandLine defaults = parse({"A.DWG"});
  // 0 lies outside the 1 to 16384 that --width accepts, so a width nobody gave cannot be mistaken
  // for one that was given.
  EXPECT_EQ(defaults.options.picture.width, 0);
  // The default is -1 and not 0, because 0 is a bound a user may ask for; the last check of this
  // test holds the two apart.
  EXPECT_EQ(defaults.options.picture.max_output, -1);
  EXPECT_FALSE(defaults.options.picture.background.transparent);
  EXPECT_EQ(defaults.options.picture.page.width_mm, 210.0);

  const ParsedCommandLine set = parse({"--width", "256", "--height=200", "--background", "#FF8000", "--page",
                                       "420x297mm", "--max-output", "3M", "A.DWG"});
  ASSERT_EQ(set.error, "");
  EXPECT_EQ(set.options.picture.width, 256);
  EXPECT_EQ(set.options.picture.height, 200);
  // Two hexadecimal digits to a channel: FF is 255, 80 is 128, 00 is 0.
  EXPECT_EQ(set.options.picture.background.color, (picture::Rgb{255, 128, 0}));
  EXPECT_EQ(set.options.picture.page.width_mm, 420.0);
  EXPECT_EQ(set.options.picture.page.height_mm, 297.0);
  // M counts in units of 1024 x 1024, so 3M is 3145728 bytes and not 3000000.
  EXPECT_EQ(set.options.picture.max_output, 3 << 20);

  // Page names match in either case, as a3 and Letter show, and a size may have a fraction. The
  // millimetres are compared exactly, with no tolerance.
  struct Named {
    const char* text;
    double width_mm, height_mm;
  } pages[] = {{"A4", 210, 297}, {"a3", 297, 420}, {"Letter", 215.9, 279.4}, {"100.5x50mm", 100.5, 50}};
  for (const Named& p : pages) {
    const ParsedCommandLine parsed = parse({"--page", p.text, "A.DWG"});
    ASSERT_EQ(parsed.error, "") << p.text;
    EXPECT_EQ(parsed.options.picture.page.width_mm, p.width_mm) << p.text;
    EXPECT_EQ(parsed.options.picture.page.height_mm, p.height_mm) << p.text;
  }
  EXPECT_TRUE(parse({"--background=transparent", "A.DWG"}).options.picture.background.transparent);
  EXPECT_EQ(parse({"--max-output", "0", "A.DWG"}).options.picture.max_output, 0);
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  // The whole message is compared, so rewording one, or adding a format to the table, means
  // changing the text here too. The numeric cases sit just outside the range (0 and 16385 against
  // 1 to 16384) or have trailing characters, as 12px does. Several cases give picture options
  // without a picture format: the values are checked whatever the format is.
  struct Case {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{}, "no drawing given"},
#ifdef KARVEL_CAIRO
      {{"-f", "tiff", "A.DWG"}, "unknown format 'tiff' (json, jsonl, records, dxf, svg, html, png, pdf)"},
#else
      {{"-f", "pdf", "A.DWG"}, "unknown format 'pdf' (json, jsonl, records, dxf, svg, html)"},
#endif
      {{"--width", "0", "-f", "png", "A.DWG"}, "--width takes a number of pixels from 1 to 16384, not '0'"},
      {{"--height=16385", "A.DWG"}, "--height takes a number of pixels from 1 to 16384, not '16385'"},
      {{"--width", "12px", "A.DWG"}, "--width takes a number of pixels from 1 to 16384, not '12px'"},
      {{"--background", "pink", "A.DWG"}, "unknown background 'pink' (white, transparent, black, #rrggbb)"},
      {{"--background=#12345", "A.DWG"}, "unknown background '#12345' (white, transparent, black, #rrggbb)"},
      {{"--page", "A5", "A.DWG"}, "unknown page 'A5' (A4, A3, letter, WxHmm as 420x297mm)"},
      {{"--page", "5x5mm", "A.DWG"}, "unknown page '5x5mm' (A4, A3, letter, WxHmm as 420x297mm)"},
      {{"--max-output", "1T", "A.DWG"}, "--max-output takes a number of bytes (K, M and G for units of 1024), not '1T'"},
      {{"--max-output=-1", "A.DWG"}, "--max-output takes a number of bytes (K, M and G for units of 1024), not '-1'"},
      {{"-W", "10", "A.DWG"}, "unknown option '-W'"},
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
  // These argument lists hold no drawing, which would otherwise be the error "no drawing given".
  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_EQ(parse({"-h"}).error, "");
  EXPECT_TRUE(parse({"--version"}).options.version);
  // Every format of the table is named in the help.
  for (const Format& format : formats()) EXPECT_NE(help_text().find(format.name), std::string::npos);
}

}  // namespace
}  // namespace karvel::exporter
