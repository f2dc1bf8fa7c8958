#include "tools/plughost/authoring.h"

#include "frame/lower.h"
#include "rivelle/display/background.h"
#include "rivelle/images/bmp.h"
#include "rivelle/markup/markup.h"

#include <algorithm>
#include <variant>

namespace plughost {
namespace {

bool StartsWithIgnoringCase(TextView text, TextView prefix) {
    return text.size() >= prefix.size() && frame::ToLower(text.substr(0, prefix.size())) == prefix;
}

// The value of every colour tag, found as the markup's parser finds tags: an opener, the
// body up to the next closer, an image element skipped whole, a tag body skipped.
std::vector<Text> ColourTagValues(TextView markup) {
    constexpr TextView kImageEnd = L"{/img}";
    constexpr TextView kColourTag = L"color=";
    std::vector<Text> values;
    size_t i = 0;
    while (i < markup.size()) {
        const wchar_t opener = markup[i];
        const size_t closer = opener == L'<'
                                  ? markup.find(L'>', i + 1)
                                  : (opener == L'{' ? markup.find(L'}', i + 1) : TextView::npos);
        if (closer == TextView::npos) {
            ++i;
            continue;
        }
        const TextView body = markup.substr(i + 1, closer - i - 1);
        if (StartsWithIgnoringCase(body, L"img")) {
            if (const size_t end = markup.find(kImageEnd, closer); end != TextView::npos) {
                i = end + kImageEnd.size();
                continue;
            }
        }
        if (opener == L'<' && body.starts_with(kColourTag)) {
            values.emplace_back(body.substr(kColourTag.size()));
            i = closer + 1;
            continue;
        }
        ++i;
    }
    return values;
}

bool IsHexColourTag(const Text& value) {
    return !value.empty() && value.front() == L'#';
}

// Whether the markup reads the colour as written: a "#" colour whole, or a colour word.
bool IsReadColour(const Text& value) {
    if (IsHexColourTag(value)) {
        return rivelle::IsWholeHexColor(value);
    }
    // Unknown words read as black, so only a colour word that is black may give black.
    return rivelle::markup::ColorFromName(value) != 0 ||
           frame::ToLower(frame::TrimBlanks(value)) == L"black";
}

// What the markup draws for the colour.
uint32_t ReadColour(const Text& value) {
    return IsHexColourTag(value) ? rivelle::markup::ParseHexColor(value)
                                 : rivelle::markup::ColorFromName(value);
}

Text ColourText(uint32_t colour) {
    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    Text text = L"#";
    for (const int shift : {0, 8, 16}) { // red, green, blue
        const uint32_t channel = (colour >> shift) & 0xFF;
        text.push_back(kDigits[channel >> 4]);
        text.push_back(kDigits[channel & 0xF]);
    }
    return text;
}

} // namespace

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
    for (const Text& value : ColourTagValues(markup)) {
        if (!IsReadColour(value)) {
            warnings.push_back(L"<color=" + value +
                               L"> cannot be read (rivelle reads \"#RRGGBB\" and the colour "
                               L"words of docs/rivelle.md): its text is drawn in " +
                               ColourText(ReadColour(value)));
        }
    }
    if (!rivelle::IsUnderstoodBackground(background)) {
        warnings.push_back(L"the background \"" + Text(background) +
                           L"\" cannot be read (see \"Rivelle_Show\" in docs/rivelle.md): the "
                           L"window is drawn in " +
                           ColourText(rivelle::ReadBackground(background).colour));
    }
    return warnings;
}

} // namespace plughost
