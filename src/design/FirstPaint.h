#pragma once

class QWidget;

// Work a window's first paint would otherwise do in the middle of it, done as the window is shown, so that the
// first frame is not one long event. A new backing store is fresh memory: writing it the first time costs
// page faults (and starts the painter's helper threads for large fills), as much as drawing the whole window.
namespace FirstPaint {

// Makes the top-level `window`'s backing store at its size and writes it once. Nothing when it has one of that
// size already (shown before) or no backing store yet.
void prepare(QWidget& window);

} // namespace FirstPaint
