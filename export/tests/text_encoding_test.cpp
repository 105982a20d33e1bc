#include "export/text_encoding.h"

#include <gtest/gtest.h>

namespace karvel::exporter {
namespace {

// The decoding itself is the library's (drawing/text_test.cpp).
TEST(CodePages, DxfNamesTheCodePage) {
  EXPECT_STREQ(dxf_code_page_name(CodePage::cp437), "dos437");
  EXPECT_STREQ(dxf_code_page_name(CodePage::cp850), "dos850");
  EXPECT_STREQ(dxf_code_page_name(CodePage::cp1252), "ANSI_1252");
}

}  // namespace
}  // namespace karvel::exporter
