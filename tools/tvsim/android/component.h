#pragma once

// Android component names ("package/class"), as the TV's tools read and print them.

#include <optional>
#include <string>
#include <string_view>

namespace tvsim {

// The full form of a component ("a.b/.Main" becomes "a.b/a.b.Main"); none when the text is
// not a component.
std::optional<std::string> FullComponent(std::string_view text);
// What Android prints for a component: the class relative to the package when it lies
// inside it ("a.b/a.b.Main" prints as "a.b/.Main").
std::string ShortComponent(const std::string& full);
// The package part of a component.
std::string ComponentPackage(const std::string& component);

}  // namespace tvsim
