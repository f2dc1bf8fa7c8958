#pragma once
// What a preview tells an author beside the picture: why a picture of the markup will not
// show, and which colours rivelle cannot read. The rules are rivelle's own (its parser, its
// colour and background readers, its image checks); pure logic: no windows.h.
#include "tools/plughost/script.h"

#include "rivelle/images/picture_problem.h"

#include <vector>

namespace plughost {

// The file of every image element of the markup, as written (host variables not yet
// expanded), each once, in order.
std::vector<Text> PictureFiles(TextView markup);

// Why rivelle will not show a picture whose checks found `problem`; empty for None.
Text DescribePictureProblem(rivelle::PictureProblem problem);

// One warning for every "<color=...>" of the markup and for a background that rivelle does
// not read as written, with what it draws instead.
std::vector<Text> ColourWarnings(TextView markup, TextView background);

} // namespace plughost
