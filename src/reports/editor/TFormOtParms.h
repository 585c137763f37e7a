#pragma once
// "Свойства отчета": the editor of one report definition with the tabs
// "Страница", "Таблица", "Шаблоны", "Параметры", "Алгоритм", "Условия",
// "Реквизиты" and "Суммирование". It works on its own handle on MASSOT and
// writes the record back, in one edit, only on "Сохранить".
#include "DefinitionDraft.h"
#include "EditorCallbacks.h"
#include "Table.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace kv::storage {
class TDMform;
}

namespace kv::reports {

class AlgorithmEditor;
class ColumnListPage;
class ParmListPage;

class TFormOtParms : public QDialog {
    Q_OBJECT
public:
    TFormOtParms(kv::storage::TDMform &dm, const EditorCallbacks &callbacks, QWidget *parent = nullptr);
    ~TFormOtParms() override;

    // Opens the definition and shows the window modally; true when saved.
    bool Execute(uint32_t recNo);
    // Opens the definition without showing the window; false when there is
    // no such record.
    bool open(uint32_t recNo);
    // "Сохранить": writes the changes and closes.
    bool save();
    // A click on a template caption: 0 "Титул", 1 "Заголовок",
    // 2 "Информация", 3 "Подвал", 4 "Итоги".
    void templateClick(int which);
    // "Проверить" on the algorithm tab: false and the caret on the error
    // when a text does not compile.
    bool checkAlgorithms();

    DefinitionDraft &draft() { return draft_; }
    QTabWidget *tabs() const { return tabs_; }
    QTextBrowser *preview() const { return preview_; }
    static QString kindCaption(const QString &kind, const QString &title);

private:
    QWidget *buildPageTab();
    QWidget *buildTableTab();
    QWidget *buildTemplatesTab();
    QWidget *buildAlgorithmTab();
    QWidget *buildConditionsTab();
    QCheckBox *flagBox(const QString &field, const QString &caption);
    QCheckBox *numberFlag(const QString &field, const QString &caption);
    QLineEdit *numberBox(const QString &field, int low, int high);
    void fillFromDraft();
    void applyKindLayout();
    void applyMenuFont();
    void rebuildPreview();
    void chooseColourEntry(bool fill);
    void chooseMenuFont(bool background);
    void chooseIcon();
    void chooseTemplate(int which);
    QString programDir() const;
    QString &maskEntry(int which);
    bool checkText(AlgorithmEditor *editor, const QString &context, const std::vector<InfoColumn> &fields);

    kv::storage::TDMform &dm_;
    EditorCallbacks cb_;
    kv::dbf::Table table_;
    DefinitionDraft draft_;
    bool loading_ = false;

    QTabWidget *tabs_ = nullptr;
    QWidget *pageTab_ = nullptr, *tableTab_ = nullptr, *templatesTab_ = nullptr, *algorithmTab_ = nullptr,
            *conditionsTab_ = nullptr;
    ParmListPage *parmPage_ = nullptr;
    ColumnListPage *recPage_ = nullptr, *sumPage_ = nullptr;
    QLineEdit *name_ = nullptr, *npp_ = nullptr, *code_ = nullptr, *strList_ = nullptr, *strFirst_ = nullptr;
    QLabel *kind_ = nullptr, *strListLabel_ = nullptr, *strFirstLabel_ = nullptr, *groupLabel_ = nullptr,
           *typeDatLabel_ = nullptr, *icon_ = nullptr, *caret_ = nullptr, *checkResult_ = nullptr;
    QComboBox *group_ = nullptr, *typeDat_ = nullptr, *borderT_ = nullptr;
    QListWidget *colours_ = nullptr;
    QPushButton *menuFont_ = nullptr, *menuBack_ = nullptr, *colourFont_ = nullptr, *colourFill_ = nullptr;
    QWidget *access_ = nullptr;
    std::vector<int> groupNumbers_;
    std::vector<QLineEdit *> templateEdits_;
    std::vector<QPushButton *> templateButtons_;
    QTextBrowser *preview_ = nullptr;
    AlgorithmEditor *before_ = nullptr, *formula_ = nullptr, *condition_ = nullptr, *subCondition_ = nullptr;
    QLabel *subConditionLabel_ = nullptr;
};

} // namespace kv::reports
