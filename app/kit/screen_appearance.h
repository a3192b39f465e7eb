#pragma once

namespace zentutv {

// What a screen is told as it comes and goes. Its navigation stack calls these on push, pop
// and replace, and when a tab bar switches the stack on or off screen; each exactly once per
// transition, animated or not, "did appear" after the transition has ended. A screen that
// works on appearing (reads a TV, starts a search) does it here, not in its constructor.
// Main thread only.
class ScreenAppearance {
 public:
  virtual ~ScreenAppearance() = default;
  virtual void ScreenWillAppear(bool /*animated*/) {}
  virtual void ScreenDidAppear(bool /*animated*/) {}
  virtual void ScreenWillDisappear(bool /*animated*/) {}
};

}  // namespace zentutv
