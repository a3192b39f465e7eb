#pragma once

#include <QUrl>
#include <functional>

namespace zentutv {

// Opens a page in the system browser; false when the desktop could not hand it over.
using BrowserFunction = std::function<bool(const QUrl&)>;

// Through the installed function (QDesktopServices by default). Main thread only.
bool OpenInBrowser(const QUrl& url);
// Replaces the function (tests record instead of launching); returns the previous one.
BrowserFunction SetBrowserFunction(BrowserFunction function);

// The official website's install guide and the project's source repository page.
QUrl GuideURL();
QUrl SourceRepositoryURL();
// Opens the install guide; a failure is not reported.
void ZentuOpenGuide();

}  // namespace zentutv
