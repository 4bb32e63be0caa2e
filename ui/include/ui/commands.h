// What the window's events do: the generator wirings and the small commands, all through the
// platform's operations.
#pragma once

#include "ui/control-table.h"
#include "ui/layout-menu.h"
#include "ui/platform.h"

namespace quillora::ui {

// Runs the command bound to this event of this control, if any; true when one ran. The
// generators read the layout options of the menu as they stand now.
bool OnEvent(Control control, Event event, Platform& p, const LayoutChoices& layout = {});

void RunCommand(Command command, Platform& p, const LayoutChoices& layout = {});

}  // namespace quillora::ui
