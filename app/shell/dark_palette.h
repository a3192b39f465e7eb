#pragma once

namespace zentutv {

// Makes the whole application dark whatever the desktop's theme: the Fusion style under the
// palette's dark roles, so that widgets without colours of their own (menus, tool tips, file
// dialogs) match the screens. Call once, right after the application object exists; main
// thread only.
void ForceDarkPalette();

}  // namespace zentutv
