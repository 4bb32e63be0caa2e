// What the window's events do: the generator wirings and the small commands, all through the
// platform's operations.
#pragma once

#include "ui/control-table.h"
#include "ui/platform.h"

namespace quillora::ui {

// Runs the command bound to this event of this control, if any; true when one ran.
bool OnEvent(Control control, Event event, Platform& p);

void RunCommand(Command command, Platform& p);

}  // namespace quillora::ui
