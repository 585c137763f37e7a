#pragma once
// "Подсказка": a help document of one editor field, read-only on a cream
// background, with a "Закрыть" button. Each request opens a new window.
#include <QWidget>

class QTextEdit;

namespace kv::storage {
class TDMform;
}

namespace kv::docs {

class TFormPrompt : public QWidget {
    Q_OBJECT
public:
    // Shows "Help/<name>.rvf"; when the file is missing, the text
    // "Не нахожу файл справки " and the path.
    static TFormPrompt *Execute(kv::storage::TDMform &dm, const QString &name, QWidget *parent = nullptr);
    // Shows any help document read-only under a title of its own.
    static TFormPrompt *showFile(const QString &path, const QString &title, QWidget *parent = nullptr);

    QString documentText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit TFormPrompt(QWidget *parent);
    void load(const QString &path);

    QTextEdit *text_ = nullptr;
};

} // namespace kv::docs
