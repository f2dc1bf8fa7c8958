#include "tools/plughost/authoring.h"

#include "rivelle/editor/findings.h"
#include "rivelle/editor/tag_ops.h"
#include "rivelle/images/bmp.h"
#include "rivelle/markup/markup.h"

#include <algorithm>
#include <variant>

namespace plughost {

std::vector<Text> PictureFiles(TextView markup) {
    std::vector<Text> files;
    for (const auto& item : rivelle::markup::ParseMarkup(markup).items) {
        const auto* image = std::get_if<rivelle::markup::ImageItem>(&item);
        if (image != nullptr && !image->file.empty() &&
            std::find(files.begin(), files.end(), image->file) == files.end()) {
            files.push_back(image->file);
        }
    }
    return files;
}

Text DescribePictureProblem(rivelle::PictureProblem problem) {
    using rivelle::PictureProblem;
    switch (problem) {
    case PictureProblem::None:
        return {};
    case PictureProblem::Empty:
        return L"the file is empty";
    case PictureProblem::TooLarge:
        static_assert(rivelle::bmp::kMaxSide == 32768 &&
                          rivelle::bmp::kMaxPixelBytes == uint64_t{64} << 20,
                      "the text names rivelle's limits");
        return L"too large (rivelle shows pictures of up to 32768 pixels a side and 64 MB of "
               L"pixels)";
    case PictureProblem::NotAPicture:
        return L"not a picture (rivelle reads BMP, PNG, JPEG and GIF files)";
    case PictureProblem::Unsupported:
        return L"a kind of BMP file that rivelle does not read";
    case PictureProblem::Damaged:
        return L"damaged";
    }
    return L"damaged";
}

std::vector<Text> ColourWarnings(TextView markup, TextView background) {
    std::vector<Text> warnings;
    rivelle::ForEachUnreadColour(
        markup, background, [&](TextView written, uint32_t drawn, bool isBackground) {
            warnings.push_back(isBackground ? L"the background \"" + Text(written) +
                                                  L"\" cannot be read (see \"Rivelle_Show\" in "
                                                  L"docs/rivelle.md): the window is drawn in " +
                                                  rivelle::ColorToHex(drawn)
                                            : L"<color=" + Text(written) +
                                                  L"> cannot be read (rivelle reads \"#RRGGBB\" "
                                                  L"and the colour words of docs/rivelle.md): its "
                                                  L"text is drawn in " +
                                                  rivelle::ColorToHex(drawn));
        });
    return warnings;
}

} // namespace plughost
