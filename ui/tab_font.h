// The notebook's tab captions fitted to the narrowest notebook.
#pragma once

class QTabBar;

namespace quorvel::ui {

// The tab captions in the page font or, where the style's own margins beside
// them leave the five tabs too wide for the narrowest notebook, in the largest
// smaller size at which they fit (9 pixels under Fusion): every caption
// whole and no scroll arrows, whatever margins the style draws. Narrower
// margins of the program's own would be undone by a style that wraps
// another, as qt6ct's does, and cut the captions.
void fitTabFont(QTabBar& bar);

}  // namespace quorvel::ui
