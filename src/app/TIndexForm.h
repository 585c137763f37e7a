#pragma once
// The small progress window of an index rebuild ("Реиндексирование
// файла"): stays on top, centred on the screen, shows the table being
// rebuilt and a gauge over all its tags.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace kv::app {

class TIndexForm : public QDialog {
    Q_OBJECT
public:
    explicit TIndexForm(QWidget *parent = nullptr);

    void start(const QString &table, const QString &caption, int maximum);
    void progress(int value);
    void finish();

    QString tableText() const;
    int value() const;
    int maximum() const;

private:
    QLabel *Label1;
    QLabel *LabelFile;
    QProgressBar *Gauge1;
};

} // namespace kv::app
