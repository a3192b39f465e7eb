#pragma once

namespace zentutv {

// The assistant's one application id: the desktop entry, icons and metainfo are named after
// it, the window's Wayland app id is it, and it is the name the running assistant holds on the
// session bus (with the object path the freedesktop application interface derives from it).
inline constexpr char kApplicationId[] = "app.zentutv.Assistant";
inline constexpr char kApplicationObjectPath[] = "/app/zentutv/Assistant";

}  // namespace zentutv
