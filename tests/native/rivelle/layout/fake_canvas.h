#pragma once
// A canvas with simple, fixed font metrics, and what the layout placed on it.
//
// A font of size s has cell height s + 2 and ascent s - s / 4; every character of it is s / 2
// pixels wide, one more when bold. Images are looked up in a table by file text. Its fonts
// are not joinable unless `joinable` is set: each wrapped piece stays a piece of its own.
#include "rivelle/layout/layout.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rivelle::layout {

inline FontMetrics FakeMetrics(int32_t size) {
    const int64_t height = int64_t{size} + 2;
    return {height > INT32_MAX ? INT32_MAX : static_cast<int32_t>(height), size - size / 4};
}

inline int32_t FakeCharWidth(const RunStyle& style) {
    return style.size / 2 + (style.bold ? 1 : 0);
}

struct DrawnText {
    std::wstring text;
    int32_t x;
    int32_t y;
    RunStyle style;
};

struct DrawnImage {
    std::wstring file;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    bool operator==(const DrawnImage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const DrawnImage& image) {
    return out << std::string(image.file.begin(), image.file.end()) << " at (" << image.x << ", "
               << image.y << ") " << image.width << "x" << image.height;
}

class FakeCanvas final : public Canvas {
public:
    std::map<std::wstring, FoundImage> images; // file -> natural size (token unused)
    bool joinable = false;
    std::vector<int32_t> referenceRequests;
    std::vector<std::wstring> imageRequests;
    // What the layout placed (Record fills them): each text piece with its run's style and
    // colour, each picture by its file, in order.
    Placement placement;
    std::vector<ColorRef> colors;
    std::vector<DrawnText> texts;
    std::vector<DrawnImage> drawnImages;

    FontMetrics ReferenceMetrics(int32_t size) override {
        referenceRequests.push_back(size);
        return FakeMetrics(size);
    }
    FontMetrics BeginRun(const markup::TextRun& run) override {
        if (inRun_) {
            throw std::logic_error("a run began inside another");
        }
        inRun_ = true;
        style_ = run.style;
        run_ = run.text;
        FontMetrics metrics = FakeMetrics(run.style.size);
        metrics.font = run.style.bold ? 1 : 0;
        metrics.joinable = joinable;
        return metrics;
    }
    void EndRun() noexcept override { inRun_ = false; }
    int32_t MeasureText(TextView text) override {
        RequireRun(text);
        return static_cast<int32_t>(text.size()) * FakeCharWidth(style_);
    }
    std::optional<FoundImage> FindImage(TextView file) override {
        imageRequests.emplace_back(file);
        const auto found = images.find(std::wstring(file));
        if (found == images.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    void Record(const markup::ParsedMarkup& markup, Placement placed) {
        placement = std::move(placed);
        for (const Piece& piece : placement.pieces) {
            const markup::LayoutItem& item = markup.items.at(piece.item);
            if (piece.kind == PieceKind::Text) {
                const auto& run = std::get<markup::TextRun>(item);
                if (piece.width != static_cast<int32_t>(piece.length) * FakeCharWidth(run.style)) {
                    throw std::logic_error("a piece with a width other than its own");
                }
                texts.push_back(
                    {std::wstring(PieceText(markup, piece)), piece.x, piece.y, run.style});
                colors.push_back(piece.color);
            } else {
                const auto& image = std::get<markup::ImageItem>(item);
                drawnImages.push_back({image.file, piece.x, piece.y, piece.width, piece.height});
            }
        }
    }

    bool InRun() const { return inRun_; }

private:
    void RequireRun(TextView text) const {
        if (!inRun_) {
            throw std::logic_error("text measured or drawn outside a run");
        }
        if (text.data() < run_.data() || text.data() + text.size() > run_.data() + run_.size()) {
            throw std::logic_error("text that is not a part of the run");
        }
    }
    bool inRun_ = false;
    RunStyle style_;
    TextView run_;
};

} // namespace rivelle::layout
