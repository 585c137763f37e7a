#pragma once
// A child window standing for one that comes with a later version: it
// carries the caption, the kind and the key of the window it stands for,
// so it gets its tab and is found again like the real one.
#include <QWidget>

namespace kv::app {

class TFormPending : public QWidget {
    Q_OBJECT
public:
    TFormPending(const QString &caption, const QString &what, QWidget *parent = nullptr);
};

} // namespace kv::app
