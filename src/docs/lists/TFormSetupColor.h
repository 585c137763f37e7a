#pragma once
// "Цвета списка": the colour rules of a kind, edited one at a time, each
// shown in its own font and colours; "Записать" stores them into FORMS and
// tells every open journal of the kind through the list settings service.
#include "InfoColors.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class TFormSetupColor;
}

namespace kv::docs {

class DocsHost;

class TFormSetupColor : public QWidget {
    Q_OBJECT
public:
    // Opens the window for the kind; an open one is brought to the front.
    static void Execute(DocsHost &host, const QString &kind);
    static QString windowName(const QString &kind);

    TFormSetupColor(DocsHost &host, const QString &kind, QWidget *parent = nullptr);
    ~TFormSetupColor() override;

    const std::vector<InfoColors> &rules() const { return rules_; }
    int currentRule() const { return current_; }
    uint32_t formsRecord() const { return record_; }

    void selectRule(int index);
    // "Новое условие", "Удалить условие", "Записать".
    void addCondition();
    void deleteCondition();
    void store();
    // What the font and colour dialogs give back.
    void setRuleFont(const QFont &font, const QColor &colour);
    void setRuleBackground(const QColor &colour);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void redrawPane();
    void showRule();
    void storeTexts();
    void caretMoved();

    std::unique_ptr<Ui::TFormSetupColor> ui_;
    DocsHost &host_;
    QString kind_;
    uint32_t record_ = 0;
    std::vector<InfoColors> rules_;
    int current_ = 0;
    bool filling_ = false;
};

} // namespace kv::docs
