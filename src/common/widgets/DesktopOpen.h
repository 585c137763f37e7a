#pragma once
// Opening a file with the program the desktop registers for its type (a
// spreadsheet, a template). Where no program is registered the user is told
// where the file is and may open its folder instead, so a written file is
// never left unmentioned.
#include <QString>
#include <functional>

class QUrl;
class QWidget;

namespace kv::common {

// How a URL reaches the desktop; QDesktopServices::openUrl when empty.
using UrlOpener = std::function<bool(const QUrl &url)>;

// True when the file, or at the user's wish its folder, was opened.
bool OpenWithDesktop(QWidget *anchor, const QString &path, const UrlOpener &open = {});

} // namespace kv::common
