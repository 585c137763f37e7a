#pragma once
// The settings window ("Параметры"): the fields of the settings record
// the user may change, on three pages. Changes of the tab strip's look are
// applied to the main window at once; "Сохранить" writes the record.
// The controls are laid out in TFormSetup.ui and reached by their names.
#include "SetupRecord.h"

#include <QWidget>
#include <functional>
#include <memory>

class QButtonGroup;

namespace Ui {
class TFormSetup;
}

namespace kv::storage {
class TDMform;
}

namespace kv::app {

class TFormSetup : public QWidget {
    Q_OBJECT
public:
    using Preview = std::function<void(const TabStripLook &)>;
    TFormSetup(kv::storage::TDMform &dm, Preview preview, QWidget *parent = nullptr);
    ~TFormSetup() override;

    // The record as the controls show it.
    SetupRecord values() const;
    // "Сохранить": false when the date is wrong.
    bool store();
    QColor windowColor() const { return color_; }
    void setWindowColor(const QColor &color);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void preview();

    std::unique_ptr<Ui::TFormSetup> ui_;
    kv::storage::TDMform &dm_;
    Preview preview_;
    SetupRecord loaded_;
    QButtonGroup *panelView_ = nullptr; // the radio items of PANELVIEW, ids = stored values
    QColor color_;
    bool loading_ = false;
};

} // namespace kv::app
