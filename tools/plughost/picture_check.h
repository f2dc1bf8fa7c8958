#pragma once
// Whether rivelle will show a picture file, found the way its image cache finds it.
#include <string>

namespace plughost {

// Why rivelle will not show the file named (its host variables already expanded): the file is
// looked for as given, then in the current folder, read whole and put through rivelle's own
// checks; a PNG, JPEG or GIF file that passes them is handed to the system's decoder, as the
// cache hands it. Empty when the picture will show.
std::wstring WhyPictureWillNotShow(const std::wstring& file);

} // namespace plughost
