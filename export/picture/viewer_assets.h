#pragma once
// The viewer page's style sheet and script (viewer.css, viewer.js), built
// into the program.
namespace karvel::picture {

extern const char* const kViewerStyle;
extern const char* const kViewerScript;

}  // namespace karvel::picture
