#include "anchoring.h"

#include <array>
#include <cmath>
#include <limits>

namespace tamblor {
namespace {

// How one axis keeps its place when the page changes size.
enum class Edge {
    Near,      // scaled distance to the left or top edge
    Centre,    // the object's centre at its scaled place
    FarEdge,   // scaled distance from the object's far edge to the page's far edge
    FarOrigin, // scaled distance from the object's near edge to the page's far edge
};

struct AnchorRow {
    const wchar_t* word;
    Edge horizontal;
    Edge vertical;
};

constexpr std::array kAnchors{
    AnchorRow{L"top", Edge::Centre, Edge::Near},
    AnchorRow{L"bottom", Edge::Centre, Edge::FarEdge},
    AnchorRow{L"topright", Edge::FarOrigin, Edge::Near},
    AnchorRow{L"bottomleft", Edge::Near, Edge::FarOrigin},
    AnchorRow{L"bottomright", Edge::FarOrigin, Edge::FarOrigin},
};
constexpr AnchorRow kTopLeft{L"topleft", Edge::Near, Edge::Near};

const AnchorRow& FindAnchor(frame::TextView word) {
    for (const AnchorRow& row : kAnchors) {
        if (word == row.word) {
            return row;
        }
    }
    return kTopLeft;
}

struct Axis {
    double position;     // object's original position
    double size;         // object's original size
    double newSize;      // its size after the operation
    double pageOriginal; // page's original size along the axis
    double pageCurrent;  // page's current size
    double scale;
};

double PlaceAxis(Fit fit, Edge edge, const Axis& a) {
    // Keeping the size, measuring from the near edge is the same as from the far edge.
    if (fit == Fit::Reposition && edge == Edge::FarOrigin) {
        edge = Edge::FarEdge;
    }
    switch (edge) {
    case Edge::Centre:
        return (a.position + a.size / 2.0) * a.scale - a.newSize / 2.0;
    case Edge::FarEdge:
        return a.pageCurrent - (a.pageOriginal - a.position - a.size) * a.scale - a.newSize;
    case Edge::FarOrigin:
        return a.pageCurrent - (a.pageOriginal - a.position) * a.scale;
    case Edge::Near:
        break;
    }
    return a.position * a.scale;
}

} // namespace

Bounds PlaceObject(Fit fit, frame::TextView anchor, const Bounds& original, const Page& page) {
    Bounds placed = original;
    if (fit == Fit::Scale) {
        placed.width = RoundHalfEven(original.width * page.scaleX);
        placed.height = RoundHalfEven(original.height * page.scaleY);
    }
    const AnchorRow& row = FindAnchor(anchor);
    const Axis horizontal{double(original.x),        double(original.width),
                          double(placed.width),      double(page.originalWidth),
                          double(page.currentWidth), page.scaleX};
    const Axis vertical{double(original.y),         double(original.height),
                        double(placed.height),      double(page.originalHeight),
                        double(page.currentHeight), page.scaleY};
    placed.x = RoundHalfEven(PlaceAxis(fit, row.horizontal, horizontal));
    placed.y = RoundHalfEven(PlaceAxis(fit, row.vertical, vertical));
    return placed;
}

} // namespace tamblor
