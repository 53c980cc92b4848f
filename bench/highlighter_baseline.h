// What the highlighter's work costs by itself: its passes run straight on the
// user-interface thread of a shown viewer's text area, colouring only.
#pragma once

namespace quorvel::bench {

enum class Colourings {
    OneByOne,  // each merged into the document on its own: the baseline
    OneEdit,   // all merged in one edit, laid out once where they are painted
};

// Milliseconds the passes take, from the first search to the last colouring.
double HighlighterBaselineMs(Colourings colourings);

}  // namespace quorvel::bench
