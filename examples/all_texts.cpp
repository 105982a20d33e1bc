// Prints the texts of each drawing's entity section as UTF-8, one a line,
// decoded from the code page given (437 by default).
//
//   all_texts [--codepage CP] DRAWING...
#include <karvel/karvel.h>

#include <cstdio>
#include <cstring>
#include <variant>

int main(int argc, char** argv) {
  karvel::OpenOptions options;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--codepage") == 0) {
    options.code_page = karvel::parse_code_page(argv[2]);
    if (!options.code_page) {
      std::fprintf(stderr, "all_texts: no code page %s\n", argv[2]);
      return 2;
    }
    first = 3;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    auto drawing = karvel::Drawing::open(argv[i], options);
    if (!drawing) {
      std::fprintf(stderr, "%s: %s\n", argv[i], drawing.error().message.c_str());
      status = 1;
      continue;
    }
    karvel::Error error;
    for (const karvel::DrawingObject& o : karvel::objects(*drawing, error))
      if (const auto* text = std::get_if<karvel::Text>(&o.entity))
        std::printf("%s\t%s\n", argv[i], drawing->utf8(text->text).c_str());
    if (error) status = 1;
  }
  return status;
}
