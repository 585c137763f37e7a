#pragma once
// The progress of a long fill: a small stay-on-top window with three
// centred lines and a bar. One call drives it: at position 0 it shows
// itself (captioned with the title, or the caption given at creation),
// every call moves the bar, and it closes at the last position.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace kv::reports {

class TFormProgress : public QWidget {
    Q_OBJECT
public:
    // caption: the form's title, used when a call gives none; firstLine:
    // the line above it ("Формируем отчет..." or "...").
    explicit TFormProgress(const QString &caption, const QString &firstLine = QStringLiteral("Формируем отчет..."),
        QWidget *parent = nullptr);

    // total steps n, current step i counted from 0.
    void Progress(int total, int position, const QString &title = QString());
    int value() const;
    QString text() const;

private:
    QString caption_;
    QString firstLine_;
    QLabel *lines_;
    QProgressBar *bar_;
};

} // namespace kv::reports
