#pragma once
// The editor's text operations: wrapping a selection in a tag pair, stripping tags from it,
// the placeholder and selection arithmetic, colour and line-height texts. Pure logic: the
// dialog hands in the text it read from the control and applies the edit it gets back.
//
// Positions are the control's: a line break counts as one character there, while the text it
// returns holds a carriage return and a line feed. Every position here is a control position;
// the conversion to offsets into the returned text is below.
#include "frame/text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rivelle {

struct Selection {
    int32_t start = 0;
    int32_t end = 0;
};

// Replace the selection with `replacement`, then select `selectAfter`.
struct TagEdit {
    frame::Text replacement;
    Selection selectAfter;
};

// ---- positions --------------------------------------------------------------------------

// How many control positions `text` takes: a CR LF pair is one, every other character one.
int32_t PositionLength(frame::TextView text) noexcept;

// The offset into `text` of control position `position`, clamped to the text. A position
// never lands between the CR and the LF of a pair.
size_t OffsetOfPosition(frame::TextView text, int32_t position) noexcept;

// The text between two control positions (in either order) of the control's whole text.
frame::TextView SelectedText(frame::TextView wholeText, Selection selection) noexcept;

// ---- tag operations ---------------------------------------------------------------------

// What typing replaces when there is no selection to wrap.
inline constexpr std::wstring_view kPlaceholder = L"text";

// The selection (its text `selected`, from control position `start`) wrapped in the tag pair,
// with the wrapped text (or the placeholder at a caret) selected again inside the tags.
TagEdit WrapSelection(frame::TextView selected, int32_t start, frame::TextView opening,
                      frame::TextView closing);

// How a Remove Tag choice strips the selected text.
enum class RemoveKind {
    AllTags,     // every tag the markup's parser takes (rivelle/markup/tags.h)
    ExactPair,   // every `opening`, then every `closing`
    PrefixedTag, // every tag from `opening` (a prefix) to the next ">", then every `closing`
    Single,      // every `opening`
};

struct RemoveChoice {
    std::wstring_view name; // the entry of the Remove Tag box
    RemoveKind kind;
    std::wstring_view opening;
    std::wstring_view closing;
};

// The Remove Tag box's entries, in list order.
std::span<const RemoveChoice> RemoveChoices() noexcept;

// The choice named exactly so, or null.
const RemoveChoice* FindRemoveChoice(frame::TextView name) noexcept;

// `selected` with the choice's tags removed.
frame::Text StripTags(frame::TextView selected, const RemoveChoice& choice);

// The stripped selection, left selected; nothing for an empty selection.
std::optional<TagEdit> RemoveTag(frame::TextView selected, int32_t start,
                                 const RemoveChoice& choice);

// Every non-overlapping occurrence of `pattern`, left to right, removed in one pass.
frame::Text DeleteAll(frame::TextView text, frame::TextView pattern);

// ---- texts ------------------------------------------------------------------------------

// "#RRGGBB", upper case, from a COLORREF (red in the low byte).
frame::Text ColorToHex(uint32_t color);

// What "OK" stores of the Line Height box: its text before the first " -"; "1.2" when that
// is empty.
frame::Text LineHeightToStore(frame::TextView boxText);

// The image markup inserted for a chosen file.
frame::Text ImageTag(frame::TextView path);

// The folder of `path` up to and including its last "\" or "/"; empty when it has none.
frame::Text FolderOfPath(frame::TextView path);

// ---- links ------------------------------------------------------------------------------

// The tags "Link..." wraps the selection in: "<link=" name ">" and "</link>".
frame::Text LinkOpening(frame::TextView name);
inline constexpr std::wstring_view kLinkClosing = L"</link>";

// Why a link of this name could not work, or null when it can. `stored` is the name as "OK"
// stores it (in the host's code page, read back): a double quote or a line break, which the
// window refuses to hand to the host as it refuses them in "Rivelle_SetOnClick", and a ">",
// which would end the tag inside the name.
const wchar_t* LinkNameRefusal(frame::TextView stored) noexcept;

} // namespace rivelle
