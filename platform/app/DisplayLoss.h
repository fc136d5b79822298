#pragma once
// Losing the display. When the X display connection breaks (the display server ends, the
// user's graphical session closes), Xlib calls its I/O error handler and, should that return,
// exit(): exit's handlers would then destroy the static application, whose window teardown
// calls into the dead connection and never returns. The handler installed here logs the loss
// and ends the process at once, running no exit handlers and no static destructors.
namespace platform {

// Installs the handler when the video system runs on X11 (once; later calls do nothing).
void endProcessOnDisplayLoss();

}  // namespace platform
