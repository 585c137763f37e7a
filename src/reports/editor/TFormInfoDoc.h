#pragma once
// "Справочные материалы": the documents attached to a report definition,
// each a name and a file path kept in the definition's INFO memo. The list
// on the left, the chosen material's name, path and a read-only view on
// the right; "Открыть в редакторе" opens it in the document window. The
// memo is rewritten on closing when the list was changed.
#include "EditorCallbacks.h"
#include "MaterialList.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace kv::storage {
class TDMform;
}

namespace kv::reports {

class TFormInfoDoc : public QWidget {
    Q_OBJECT
public:
    TFormInfoDoc(kv::storage::TDMform &dm, const EditorCallbacks &callbacks, QWidget *parent = nullptr);

    // Reads the materials of the definition and shows the window; false
    // when there is no such definition.
    bool Execute(uint32_t recNo);
    bool open(uint32_t recNo);
    uint32_t definition() const { return recNo_; }

    QListWidget *list() const { return list_; }
    QTextBrowser *view() const { return view_; }
    const MaterialList &materials() const { return materials_; }
    void addMaterial();
    void deleteMaterial();
    void openInEditor();
    // Writes the INFO memo when the list changed.
    void saveIfChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showMaterial(int index);
    void loadView(const QString &path);
    QString programDir() const;

    kv::storage::TDMform &dm_;
    EditorCallbacks cb_;
    uint32_t recNo_ = 0;
    MaterialList materials_;
    bool loading_ = false;
    QListWidget *list_;
    QLineEdit *name_, *path_;
    QTextBrowser *view_;
};

} // namespace kv::reports
