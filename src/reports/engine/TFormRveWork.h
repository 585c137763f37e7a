#pragma once
// The hidden work documents of printing: the template being filled, a
// table a program built, a rich-text insert and the output document. The
// main template is read once and each copy starts from a clone of it, so
// printing many documents does not read the file again.
#include <QString>
#include <QTextDocument>
#include <memory>

namespace kv::reports {

class TFormRveWork {
public:
    TFormRveWork();
    ~TFormRveWork();

    // Reads a template by its extension (".rtf" or ".rvf", letter case
    // ignored). A missing, damaged or otherwise named file gives false and
    // the message for the user.
    bool loadTemplate(const QString &path, QString *error);
    // The work document anew from the template.
    QTextDocument &startCopy();
    QTextDocument &rveWork() { return *work_; }
    QTextDocument &rveTable() { return table_; }
    QTextDocument &rveHiper() { return hiper_; }
    QTextDocument &rveMain() { return main_; }
    // The rich-text insert of "G" fields; false when there is none.
    bool loadInsert(const QByteArray &native);
    bool hasInsert() const { return hasInsert_; }
    void clear();

private:
    std::unique_ptr<QTextDocument> template_;
    std::unique_ptr<QTextDocument> work_;
    QTextDocument table_, hiper_, main_;
    bool hasInsert_ = false;
};

} // namespace kv::reports
