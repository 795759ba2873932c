#pragma once

// The OpenGL context the web engine shares with the windows that show its pages. Qt and the web engine each
// make it as the application starts, which loads the system's OpenGL driver (with a software renderer, tens of
// megabytes) into a tray application that may never show a page. Here it is made when the first page is.
namespace SharedGraphics {

// Before the QApplication is made: stands a context not yet made in for the shared one, so that neither Qt
// nor the web engine makes one at start.
void defer();
// Before the web engine starts: makes the shared context if nothing has yet. Main thread only.
void make();

} // namespace SharedGraphics
