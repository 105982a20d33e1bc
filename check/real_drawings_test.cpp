// The real drawings and the bundled samples are sound: each is valid with
// no finding, and is identified by the version its folder names.
//
// Not a finding, though unusual: AC1003/header/table_block_begin/BLOCK2.DWG
// (and its copies under table_block_item_size/ and table_block_items/)
// begins its block section with an empty definition (a block begin and a
// block end, 0x20 bytes) that no block table record names, the earlier
// definition of a block that was redefined. karvel-check walks the
// definitions the table names and leaves such bytes alone.
#include <gtest/gtest.h>

#include <string>

#include "check/check_drawing.h"
#include "testing/test_support.h"

namespace karvel::check {
namespace {

std::string findings_text(const CheckResult& r) {
  std::string s;
  for (const Finding& f : r.findings.kept()) s += "\n  " + std::string(section_name(f.section)) + " at " + hex(f.offset) + ": " + f.message;
  return s;
}

TEST(RealDrawings, EveryOneIsValidAndIdentifiedByItsVersion) {
  KARVEL_REQUIRE_CORPUS();
  const std::string root = testing::corpus_dir();
  const std::vector<std::string> files = testing::corpus_files();
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    const CheckResult r = check_drawing(root + "/" + file);
    EXPECT_EQ(r.status, Status::valid) << file << findings_text(r);
    EXPECT_EQ(r.findings.total(), 0u) << file;
    // The folder is the version: AC1003/header/...
    EXPECT_EQ(r.identification.version_text, file.substr(0, 6)) << file;
    EXPECT_EQ(r.identification.mime_type, "image/vnd.dwg") << file;
    EXPECT_GT(r.salvaged.table_records, 0u) << file;
  }
}

TEST(RealDrawings, EverySampleIsValid) {
  const struct {
    const char* file;
    const char* version;
    const char* registry_id;
  } samples[] = {
      {"R25.DWG", "AC1002", "fmt/28"}, {"R26.DWG", "AC1003", "fmt/29"}, {"R9.DWG", "AC1004", "fmt/30"},
      {"R10.DWG", "AC1006", "fmt/31"}, {"R11.DWG", "AC1009", "fmt/32"},
  };
  for (const auto& s : samples) {
    const CheckResult r = check_drawing(std::string(KARVEL_SOURCE_DIR) + "/samples/" + s.file);
    EXPECT_EQ(r.status, Status::valid) << s.file << findings_text(r);
    EXPECT_EQ(r.identification.version_text, s.version);
    EXPECT_EQ(r.identification.registry_id, s.registry_id);
    EXPECT_GT(r.salvaged.entities, 10u) << s.file;
    EXPECT_GE(r.salvaged.blocks, 1u) << s.file;
  }
}

}  // namespace
}  // namespace karvel::check
