#pragma once
// A canvas with simple, fixed font metrics that records what the layout draws.
//
// A font of size s has cell height s + 2 and ascent s - s / 4; every character of it is s / 2
// pixels wide, one more when bold. Images are looked up in a table by file text.
#include "rivelle/layout/layout.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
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
    std::vector<int32_t> referenceRequests;
    std::vector<ColorRef> colors;
    std::vector<DrawnText> texts;
    std::vector<DrawnImage> drawnImages;
    std::vector<std::wstring> imageRequests;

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
        return FakeMetrics(run.style.size);
    }
    void EndRun() noexcept override { inRun_ = false; }
    void SetTextColor(ColorRef color) override { colors.push_back(color); }
    int32_t MeasureText(TextView text) override {
        RequireRun(text);
        return static_cast<int32_t>(text.size()) * FakeCharWidth(style_);
    }
    void DrawText(int32_t x, int32_t y, TextView text, int32_t width) override {
        RequireRun(text);
        if (width != MeasureText(text)) {
            throw std::logic_error("drawn with a width other than its own");
        }
        texts.push_back({std::wstring(text), x, y, style_});
    }
    std::optional<FoundImage> FindImage(TextView file) override {
        imageRequests.emplace_back(file);
        const auto found = images.find(std::wstring(file));
        if (found == images.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    void DrawImage(const FoundImage& image, int32_t x, int32_t y, int32_t width,
                   int32_t height) override {
        for (const auto& [file, known] : images) {
            if (known.token == image.token) {
                drawnImages.push_back({file, x, y, width, height});
                return;
            }
        }
        throw std::logic_error("drew an image the canvas never handed out");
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
